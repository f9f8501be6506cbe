/*
 * Passes each console call on to a screen double after counting it. The call whose 0-based number
 * equals stop_before_ first raises signal_number_, once.
 */
#include "support/stopping_console.h"

namespace quill {

void StoppingConsole::Stop() {
  // Guards against a second raise.
  if (stopped_) return;
  stopped_ = true;
  raise(signal_number_);
}

void StoppingConsole::Count() {
  // Post-increment compares the count from before this call, so a stop_before_ of 2 stops on the
  // third call.
  if (calls_++ == stop_before_) Stop();
}

void StoppingConsole::Clear() {
  Count();
  screen_.Clear();
}

void StoppingConsole::SetColor(int foreground, int background) {
  Count();
  screen_.SetColor(foreground, background);
}

void StoppingConsole::MoveTo(int row, int column) {
  Count();
  screen_.MoveTo(row, column);
}

int StoppingConsole::CursorRow() {
  Count();
  return screen_.CursorRow();
}

void StoppingConsole::Write(std::string_view text) {
  Count();
  screen_.Write(text);
}

void StoppingConsole::WriteLine(std::string_view text) {
  Count();
  screen_.WriteLine(text);
}

}  // namespace quill
