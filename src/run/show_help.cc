#include "run/show_help.h"

#include <string>

#include "console/help_screens.h"
#include "platform/visible_text.h"
#include "run/abort.h"
#include "run/run_end.h"

namespace quill {
namespace {

[[noreturn]] void EndAfterScreen(std::string_view message) {
  EndRun(message.empty() ? kExitCompleted : kExitFatalMessage, message);
}

// A refusal met after a signal asked the run to end (an open of a FIFO
// that the signal cut short reads as a missing file) is no refusal: the run
// ends as aborted.
void AbortWhenInterrupted(Run& run, std::string_view message) {
  if (!message.empty() && run.host.signals.InterruptRequested()) AbortRun(run);
}

// The mode screens end right after their last row; as the program ends there,
// a line break keeps the shell's prompt off that row.
void EndModeHelpLine(Console& console) { console.WriteLine(""); }

// A message names paths and values from the BBS's files and the command
// line: its control characters are shown, never sent to the terminal.
std::string Visible(std::string_view message) { return VisibleText(message, TextCharset::kCp437); }

}  // namespace

void ShowUsageScreen(Run& run, std::string_view message) {
  AbortWhenInterrupted(run, message);
  DrawUsageScreen(run.host.console, Visible(message));
  EndAfterScreen(message);
}

void ShowInputHelp(Run& run, std::string_view message) {
  AbortWhenInterrupted(run, message);
  DrawInputHelp(run.host.console, Visible(message));
  EndModeHelpLine(run.host.console);
  EndAfterScreen(message);
}

void ShowOutputHelp(Run& run, std::string_view message) {
  AbortWhenInterrupted(run, message);
  DrawOutputHelp(run.host.console, Visible(message));
  EndModeHelpLine(run.host.console);
  EndAfterScreen(message);
}

}  // namespace quill
