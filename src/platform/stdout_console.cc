/*
 * Picks how standard output is drawn: ChooseConsoleKind decides from whether stdout is a terminal
 * and from TERM, and MakeStdoutConsole builds the matching console with the locale's UTF-8
 * setting.
 */
#include "platform/stdout_console.h"

#include <stdlib.h>
#include <unistd.h>

#include "platform/console_output.h"
#include "platform/plain_console.h"
#include "platform/terminal_console.h"

namespace quill {

ConsoleKind ChooseConsoleKind(bool output_is_terminal, std::optional<std::string_view> term) {
  if (output_is_terminal && term && !term->empty() && *term != "dumb") {
    return ConsoleKind::kTerminal;
  }
  return ConsoleKind::kPlain;
}

std::unique_ptr<Console> MakeStdoutConsole() {
  const char* term = getenv("TERM");
  // An unset TERM becomes nullopt and an empty one stays empty; both give kPlain.
  const ConsoleKind kind =
      ChooseConsoleKind(isatty(STDOUT_FILENO) == 1,
                        term != nullptr ? std::optional<std::string_view>(term) : std::nullopt);
  const bool utf8 = LocaleUsesUtf8();
  if (kind == ConsoleKind::kTerminal) {
    return std::make_unique<TerminalConsole>(STDOUT_FILENO, STDIN_FILENO, utf8);
  }
  return std::make_unique<PlainConsole>(STDOUT_FILENO, utf8);
}

}  // namespace quill
