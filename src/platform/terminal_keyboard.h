// The keyboard of a terminal on standard input, watched for Esc.
#ifndef QUILLPCB_PLATFORM_TERMINAL_KEYBOARD_H_
#define QUILLPCB_PLATFORM_TERMINAL_KEYBOARD_H_

#include <termios.h>

#include <chrono>

#include "platform/esc_parser.h"
#include "platform/keyboard.h"

namespace quill {

// While watching, the terminal is in key mode (non-canonical, no echo; Ctrl-C
// still raises SIGINT). Its own settings come back on StopWatching(), on
// destruction, at exit() and when a signal that ends the program arrives, so
// the user's shell never inherits a terminal without echo; Ctrl-Z stops the
// program with the terminal in its own settings too (and the screen's
// terminal with no escape sequence left open and its own colours), and
// continued in the foreground (fg) it is in key mode again and tells the
// screen so (job_control.h). Input that is not
// a terminal the program may use (IsUsableTerminal) is never touched and never
// reports Esc. One keyboard watches at a time.
class TerminalKeyboard : public Keyboard {
 public:
  // `screen_fd`: where the screens are drawn, or -1.
  explicit TerminalKeyboard(int input_fd, int screen_fd = -1);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  void StartWatching() override;
  void StopWatching() override;
  bool EscPressed() override;

 private:
  using SteadyClock = std::chrono::steady_clock;

  int fd_;
  int screen_fd_;
  bool watching_ = false;
  bool esc_pressed_ = false;
  EscParser parser_;
  SteadyClock::time_point last_byte_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_TERMINAL_KEYBOARD_H_
