/*
 * Lets the export end a run early. Arming starts the keyboard watch, each later check polls for
 * Esc and then the interrupt signal, and an abort rewrites the status line before ending the run.
 */
#include "run/abort.h"

#include "console/progress.h"
#include "run/run_end.h"

namespace quill {

void ArmEscAbort(Run& run) {
  run.host.keyboard.StartWatching();
  run.state.escAbortArmed = true;
}

void CheckAbort(Run& run) {
  if (!run.state.escAbortArmed) return;
  if (run.host.keyboard.EscPressed() || run.host.signals.InterruptRequested()) AbortRun(run);
}

void AbortRun(Run& run) {
  const RunState& state = run.state;
  ReplaceStatusLine(run.host.console, run.progress,
                    ProcessedLine("Aborted!", state.conferencesProcessed, state.messagesProcessed,
                                  state.privateLeftOut));
  EndRun(kExitAborted);
}

}  // namespace quill
