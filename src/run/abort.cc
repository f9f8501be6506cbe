#include "run/abort.h"

#include "console/progress.h"
#include "platform/file_probes.h"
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
  FileSystem& files = run.host.files;
  const RunState& state = run.state;
  if (FileExistsNotEmpty(files, state.conferenceTempPath)) files.Delete(state.conferenceTempPath);
  if (UsesMessageList(state.messageSelectionKind) &&
      FileExistsNotEmpty(files, state.messageTempPath)) {
    files.Delete(state.messageTempPath);
  }
  ReplaceStatusLine(run.host.console, run.progress,
                    ProcessedLine("Aborted!", state.conferencesProcessed, state.messagesProcessed));
  EndRun(kExitAborted);
}

}  // namespace quill
