#include "platform/terminal_mode.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

namespace quill {
namespace {

// Blocks the job-control stop that a call changing the terminal gets from
// the background, for the life of the object. Safe in a signal handler.
class OutputStopBlocked {
 public:
  OutputStopBlocked() {
    sigset_t stop_on_output;
    sigemptyset(&stop_on_output);
    sigaddset(&stop_on_output, SIGTTOU);
    sigprocmask(SIG_BLOCK, &stop_on_output, &previous_);
  }
  ~OutputStopBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  OutputStopBlocked(const OutputStopBlocked&) = delete;
  OutputStopBlocked& operator=(const OutputStopBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

bool InForeground(int fd) {
  const int saved_errno = errno;
  const pid_t foreground = tcgetpgrp(fd);
  // ENOTTY: a terminal, but not the controlling one; job control leaves it be.
  const bool result = foreground == -1 ? errno == ENOTTY : foreground == getpgrp();
  errno = saved_errno;
  return result;
}

bool IsUsableTerminal(int fd) { return isatty(fd) == 1 && InForeground(fd); }

std::optional<termios> EnterKeyMode(int fd) {
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return std::nullopt;
  termios keys = saved;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // Ctrl-Z and Ctrl-C would otherwise drop the output still on its way to the
  // screen, cutting a drawing of the status line that the program has
  // finished: the shell's line would then land wherever the cut left the
  // cursor.
  keys.c_lflag |= NOFLSH;
  // Ctrl-S is a key like any other here: with IXON on, one typed by mistake
  // would stop the screen's output until Ctrl-Q. Turning it off also starts
  // an output left stopped.
  keys.c_iflag &= ~static_cast<tcflag_t>(IXON);
  keys.c_cc[VMIN] = 0;
  keys.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &keys) != 0) return std::nullopt;
  return saved;
}

void RestoreTerminalMode(int fd, const termios& saved) {
  const int saved_errno = errno;
  {
    const OutputStopBlocked blocked;
    tcsetattr(fd, TCSANOW, &saved);
  }
  errno = saved_errno;
}

void DropTypedKeys(int fd) {
  const int saved_errno = errno;
  if (InForeground(fd)) {
    const OutputStopBlocked blocked;
    tcflush(fd, TCIFLUSH);
  }
  errno = saved_errno;
}

}  // namespace quill
