// The abort of a run: Esc on the keyboard, or Ctrl-C, SIGTERM or SIGHUP,
// ends the export between two of its steps; a signal ends the import between
// two parts the same way (AbortRun).
#ifndef QUILLPCB_RUN_ABORT_H_
#define QUILLPCB_RUN_ABORT_H_

#include "run/run_context.h"

namespace quill {

// Starts watching the keyboard for Esc; from then on CheckAbort can end the
// run. The export calls it first thing; the run driver stops the watching on
// every way out.
void ArmEscAbort(Run& run);

// Called by the export between its steps: once armed, an Esc press or an
// interrupt signal runs AbortRun in place of the next step.
void CheckAbort(Run& run);

// Replaces the status line with the "Aborted!" line (the conferences and
// messages processed so far, as the run's state counts them) and ends the
// run as aborted. Files still open
// are closed as the run unwinds (the output keeps what was written); the
// error log's block stays open. No file is deleted.
[[noreturn]] void AbortRun(Run& run);

}  // namespace quill

#endif  // QUILLPCB_RUN_ABORT_H_
