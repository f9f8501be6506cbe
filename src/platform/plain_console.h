// The console for output that is not a terminal (a pipe, a log file, cron):
// plain lines without escape sequences.
#ifndef QUILLPCB_PLATFORM_PLAIN_CONSOLE_H_
#define QUILLPCB_PLATFORM_PLAIN_CONSOLE_H_

#include <string_view>

#include "platform/console.h"
#include "platform/console_output.h"

namespace quill {

class PlainConsole : public Console {
 public:
  // Writes to `output_fd`; `utf8` as for AppendScreenText.
  PlainConsole(int output_fd, bool utf8) : out_(output_fd, utf8) {}

  // A new screen starts on a line of its own; nothing is erased.
  void Clear() override;
  // Plain text has no colours.
  void SetColor(int, int) override {}
  // Only a move to a later column of the current line has an effect: the gap
  // is filled with blanks, so that a border placed by column stays in place.
  void MoveTo(int row, int column) override;
  // The number of lines written so far, plus one.
  int CursorRow() override { return lines_ + 1; }
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  bool UpdatesInPlace() const override { return false; }
  bool ShowsStandardError() const override;

 private:
  void Track(std::string_view text);

  ConsoleOutput out_;
  int lines_ = 0;
  int column_ = 1;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_PLAIN_CONSOLE_H_
