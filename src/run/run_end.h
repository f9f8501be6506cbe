// Ending the program from wherever a run stands. Only the help screens and the
// abort sequence end a run early; they throw RunEnded, which unwinds to
// RunMain, so that every file is closed and the terminal restored on the way.
#ifndef QUILLPCB_RUN_RUN_END_H_
#define QUILLPCB_RUN_RUN_END_H_

#include <utility>

#include "platform/status.h"

namespace quill {

// Exit statuses of the program.
enum ExitStatus : int {
  kExitCompleted = 0,         // run completed, or a help screen without message
  kExitItemErrorsLogged = 1,  // run completed and wrote item errors to the log
  kExitFatalMessage = 2,      // a help screen ended the run with an error message
  kExitAborted = 3,           // aborted by Esc or a signal
};

struct RunEnded {
  int status;
  // The refusal whose screen ended the run: its message is the screen's,
  // its detail what follows it on standard error. Ok for none.
  Status refusal;
};

[[noreturn]] inline void EndRun(int status, Status refusal = Status()) {
  throw RunEnded{status, std::move(refusal)};
}

}  // namespace quill

#endif  // QUILLPCB_RUN_RUN_END_H_
