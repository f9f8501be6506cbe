#include "platform/terminal_mode.h"

#include <errno.h>
#include <unistd.h>

namespace quill {

bool IsUsableTerminal(int fd) {
  if (isatty(fd) != 1) return false;
  const pid_t foreground = tcgetpgrp(fd);
  if (foreground == -1) return errno == ENOTTY;  // not the controlling terminal
  return foreground == getpgrp();
}

std::optional<termios> EnterKeyMode(int fd) {
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return std::nullopt;
  termios keys = saved;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_cc[VMIN] = 0;
  keys.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &keys) != 0) return std::nullopt;
  return saved;
}

void RestoreTerminalMode(int fd, const termios& saved) { tcsetattr(fd, TCSANOW, &saved); }

}  // namespace quill
