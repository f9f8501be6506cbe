#include "run/show_help.h"

#include <string>

#include "console/help_screens.h"
#include "platform/visible_text.h"
#include "run/abort.h"
#include "run/run_end.h"

namespace quill {
namespace {

[[noreturn]] void EndAfterScreen(const Status& refusal) {
  EndRun(refusal.ok() ? kExitCompleted : kExitFatalMessage, refusal);
}

// A refusal met after a signal asked the run to end (an open of a FIFO
// that the signal cut short reads as a missing file) is no refusal: the run
// ends as aborted.
void AbortWhenInterrupted(Run& run, const Status& refusal) {
  if (!refusal.ok() && run.host.signals.InterruptRequested()) AbortRun(run);
}

// The mode screens end right after their last row; as the program ends there,
// a line break keeps the shell's prompt off that row.
void EndModeHelpLine(Console& console) { console.WriteLine(""); }

// A message names paths and values from the BBS's files and the command
// line: its control characters are shown, never sent to the terminal.
std::string Visible(const Status& refusal) {
  return VisibleText(refusal.message(), TextCharset::kCp437);
}

Status RefusalOf(std::string_view message) {
  return message.empty() ? Status() : Status::Error(std::string(message));
}

}  // namespace

void ShowUsageScreen(Run& run, const Status& refusal) {
  AbortWhenInterrupted(run, refusal);
  DrawUsageScreen(run.host.console, Visible(refusal));
  EndAfterScreen(refusal);
}

void ShowInputHelp(Run& run, const Status& refusal) {
  AbortWhenInterrupted(run, refusal);
  DrawInputHelp(run.host.console, Visible(refusal));
  EndModeHelpLine(run.host.console);
  EndAfterScreen(refusal);
}

void ShowOutputHelp(Run& run, const Status& refusal) {
  AbortWhenInterrupted(run, refusal);
  DrawOutputHelp(run.host.console, Visible(refusal));
  EndModeHelpLine(run.host.console);
  EndAfterScreen(refusal);
}

void ShowUsageScreen(Run& run, std::string_view message) {
  ShowUsageScreen(run, RefusalOf(message));
}

void ShowInputHelp(Run& run, std::string_view message) { ShowInputHelp(run, RefusalOf(message)); }

void ShowOutputHelp(Run& run, std::string_view message) { ShowOutputHelp(run, RefusalOf(message)); }

}  // namespace quill
