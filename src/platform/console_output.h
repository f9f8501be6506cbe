// The bytes that carry code page 437 screen text to the host's output, and
// the buffered writer that both real consoles use.
#ifndef QUILLPCB_PLATFORM_CONSOLE_OUTPUT_H_
#define QUILLPCB_PLATFORM_CONSOLE_OUTPUT_H_

#include <string>
#include <string_view>

namespace quill {

// True for the names a C library gives the UTF-8 character set ("UTF-8",
// "utf8", ...).
bool CodesetIsUtf8(std::string_view codeset);
// True when the user's locale (LC_ALL, LC_CTYPE, LANG) uses UTF-8. The
// program's own locale is left as it was.
bool LocaleUsesUtf8();

// Appends code page 437 text to `out` as the host shows it. Line feed and
// carriage return stay layout controls. With `utf8` every other byte becomes
// the Unicode character that code page 437 draws for it (box lines, shades,
// blocks and the glyphs of the control bytes). Without it the bytes go out
// unchanged, except that other control bytes (C0, DEL, and the C1 range 0x80
// to 0x9F, controls to an 8-bit terminal) become "?" so that text can never
// drive the terminal.
void AppendScreenText(std::string_view text, bool utf8, std::string& out);

// True when `fd` and `other_fd` are both terminals, and the same one.
bool SameTerminal(int fd, int other_fd);

// Buffered output to a file descriptor. Text is translated on the way in;
// everything is written when Flush() is called. After a write error (a closed
// pipe, a hung-up terminal) further output is dropped: the screen is not worth
// ending a run for.
class ConsoleOutput {
 public:
  ConsoleOutput(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;
  ~ConsoleOutput() { Flush(); }

  // Code page 437 screen text.
  void Text(std::string_view text) { AppendScreenText(text, utf8_, buffer_); }
  // Bytes that go out as they are (escape sequences).
  void Raw(std::string_view bytes) { buffer_.append(bytes); }
  void Flush();
  // Drops what is not written yet.
  void Discard() { buffer_.clear(); }
  int fd() const { return fd_; }

 private:
  int fd_;
  bool utf8_;
  bool failed_ = false;
  std::string buffer_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_CONSOLE_OUTPUT_H_
