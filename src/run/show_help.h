// A help screen as a way to end the run: the screen is drawn on the run's
// console and the run ends, completed without a refusal, ended by a fatal
// error with one (the screen shows its message; the run spine writes it and
// its detail on standard error). A screen with a refusal after a signal
// asked the run to end (Ctrl-C, SIGTERM, SIGHUP) is not drawn: the run ends
// as aborted.
#ifndef QUILLPCB_RUN_SHOW_HELP_H_
#define QUILLPCB_RUN_SHOW_HELP_H_

#include <string_view>

#include "platform/status.h"
#include "run/run_context.h"

namespace quill {

// `refusal` ok: the screen alone.
[[noreturn]] void ShowUsageScreen(Run& run, const Status& refusal);
[[noreturn]] void ShowInputHelp(Run& run, const Status& refusal);
[[noreturn]] void ShowOutputHelp(Run& run, const Status& refusal);

// The same for a refusal that is its screen's message alone; "" for none.
[[noreturn]] void ShowUsageScreen(Run& run, std::string_view message);
[[noreturn]] void ShowInputHelp(Run& run, std::string_view message);
[[noreturn]] void ShowOutputHelp(Run& run, std::string_view message);

}  // namespace quill

#endif  // QUILLPCB_RUN_SHOW_HELP_H_
