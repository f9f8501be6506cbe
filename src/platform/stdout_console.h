// The console for the program's standard output: a terminal that is drawn on
// in place, or plain lines.
#ifndef QUILLPCB_PLATFORM_STDOUT_CONSOLE_H_
#define QUILLPCB_PLATFORM_STDOUT_CONSOLE_H_

#include <memory>
#include <optional>
#include <string_view>

#include "platform/console.h"

namespace quill {

enum class ConsoleKind { kTerminal, kPlain };

// A terminal is drawn on only when the output is one and TERM names a terminal
// that understands escape sequences (set, and not "dumb").
ConsoleKind ChooseConsoleKind(bool output_is_terminal, std::optional<std::string_view> term);

// The console of the kind ChooseConsoleKind gives for standard output, with
// the character translation of the user's locale.
std::unique_ptr<Console> MakeStdoutConsole();

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_STDOUT_CONSOLE_H_
