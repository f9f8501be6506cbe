// The cancel request of a run: a lone Esc on the keyboard during an export,
// or Ctrl-C, SIGTERM or SIGHUP at any time.
#ifndef QUILLPCB_PLATFORM_KEYBOARD_H_
#define QUILLPCB_PLATFORM_KEYBOARD_H_

namespace quill {

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Starts watching for Esc: on a terminal, input becomes non-canonical and
  // is not echoed until StopWatching() (or the end of the program).
  virtual void StartWatching() = 0;
  // Restores the terminal as it was before StartWatching().
  virtual void StopWatching() = 0;
  // Polls without waiting. True once a lone Esc has been pressed since
  // StartWatching().
  virtual bool EscPressed() = 0;
};

class Signals {
 public:
  virtual ~Signals() = default;

  // True once Ctrl-C (SIGINT), SIGTERM or SIGHUP has arrived.
  virtual bool InterruptRequested() = 0;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_KEYBOARD_H_
