// A help screen as a way to end the run: the screen is drawn on the run's
// console and the run ends, completed without a message, ended by a fatal
// error with one. A screen with a message after a signal asked the run to
// end (Ctrl-C, SIGTERM, SIGHUP) is not drawn: the run ends as aborted.
#ifndef QUILLPCB_RUN_SHOW_HELP_H_
#define QUILLPCB_RUN_SHOW_HELP_H_

#include <string_view>

#include "run/run_context.h"

namespace quill {

[[noreturn]] void ShowUsageScreen(Run& run, std::string_view message);
[[noreturn]] void ShowInputHelp(Run& run, std::string_view message);
[[noreturn]] void ShowOutputHelp(Run& run, std::string_view message);

}  // namespace quill

#endif  // QUILLPCB_RUN_SHOW_HELP_H_
