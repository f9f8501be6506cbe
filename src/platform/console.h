// The console: one screen of 80 columns that the program draws on.
//
// Text is single-byte code page 437. Colours are the 16 text-mode colour
// numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 light grey, 8 dark grey, 9 light blue, ... 15 bright white); a foreground
// of 16 or more is the colour (number - 16), blinking.
#ifndef QUILLPCB_PLATFORM_CONSOLE_H_
#define QUILLPCB_PLATFORM_CONSOLE_H_

#include <string_view>

namespace quill {

class Console {
 public:
  virtual ~Console() = default;

  // Clears the screen; the cursor goes to row 1, column 1.
  virtual void Clear() = 0;
  // Sets the colours of the text written from now on.
  virtual void SetColor(int foreground, int background) = 0;
  // Moves the cursor to a 1-based row and column.
  virtual void MoveTo(int row, int column) = 0;
  // The 1-based row of the cursor.
  virtual int CursorRow() = 0;
  // Writes text at the cursor, without a line break.
  virtual void Write(std::string_view text) = 0;
  // Writes text at the cursor, then a line break.
  virtual void WriteLine(std::string_view text) = 0;
  // True on a terminal that updates lines in place; false for plain output
  // (a pipe, a file), where status updates are not drawn.
  virtual bool UpdatesInPlace() const = 0;
  // True when standard error goes to the terminal this console draws on: a
  // line written there lands on the screen.
  virtual bool ShowsStandardError() const { return false; }
  // True once after the program, stopped (Ctrl-Z) while the keyboard was
  // watched, was continued in the foreground: the shell has written to the
  // terminal meanwhile, and the cursor stands below its lines.
  virtual bool Resumed() { return false; }
  // Mark a group of calls that the terminal must show whole, such as one
  // update of the status line: a stop (Ctrl-Z) that arrives in between waits
  // for EndDrawing(), so the shell's lines never land beside half of it and
  // nothing of it follows once the program is continued. Drawings nest.
  virtual void BeginDrawing() {}
  virtual void EndDrawing() {}
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_CONSOLE_H_
