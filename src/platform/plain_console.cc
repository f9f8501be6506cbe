/*
 * Writes screens as plain lines and flushes after every call. It counts columns and lines from the
 * text itself, so that MoveTo can pad with blanks and Clear can end a started line.
 */
#include "platform/plain_console.h"

#include <unistd.h>

#include <string>

namespace quill {

bool PlainConsole::ShowsStandardError() const { return SameTerminal(out_.fd(), STDERR_FILENO); }

void PlainConsole::Clear() {
  if (column_ > 1) WriteLine("");
}

void PlainConsole::MoveTo(int row, int column) {
  // For example, at column 3 a MoveTo to column 10 on the same row writes 7 blanks.
  if (row == CursorRow() && column > column_) Write(std::string(column - column_, ' '));
}

void PlainConsole::Write(std::string_view text) {
  out_.Text(text);
  Track(text);
  out_.Flush();
}

void PlainConsole::WriteLine(std::string_view text) {
  out_.Text(text);
  out_.Text("\n");
  Track(text);
  ++lines_;
  column_ = 1;
  out_.Flush();
}

void PlainConsole::Track(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      ++lines_;
      column_ = 1;
    } else if (c == '\r') {
      column_ = 1;
    } else {
      ++column_;
    }
  }
}

}  // namespace quill
