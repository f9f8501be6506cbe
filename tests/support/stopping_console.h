// A console that stops the program (as Ctrl-Z does) between two of the
// calls that some code makes on it.
#ifndef QUILLPCB_TESTS_SUPPORT_STOPPING_CONSOLE_H_
#define QUILLPCB_TESTS_SUPPORT_STOPPING_CONSOLE_H_

#include <signal.h>

#include <string_view>

#include "platform/console.h"

namespace quill {

// Passes every call on to `screen`, and raises `signal_number` just before
// the call number `stop_before` (from 0) of those that draw: Clear,
// SetColor, MoveTo, CursorRow, Write and WriteLine. Drawings and the other
// questions are passed on without counting.
class StoppingConsole : public Console {
 public:
  StoppingConsole(Console& screen, int stop_before, int signal_number = SIGTSTP)
      : screen_(screen), stop_before_(stop_before), signal_number_(signal_number) {}

  void Clear() override;
  void SetColor(int foreground, int background) override;
  void MoveTo(int row, int column) override;
  int CursorRow() override;
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  bool UpdatesInPlace() const override { return screen_.UpdatesInPlace(); }
  bool ShowsStandardError() const override { return screen_.ShowsStandardError(); }
  bool Resumed() override { return screen_.Resumed(); }
  void BeginDrawing() override { screen_.BeginDrawing(); }
  void EndDrawing() override { screen_.EndDrawing(); }

  // Raises the signal now, unless it was raised already.
  void Stop();
  // The drawing calls made so far.
  int calls() const { return calls_; }

 private:
  void Count();

  Console& screen_;
  int stop_before_;
  int signal_number_;
  int calls_ = 0;
  bool stopped_ = false;
};

}  // namespace quill

#endif  // QUILLPCB_TESTS_SUPPORT_STOPPING_CONSOLE_H_
