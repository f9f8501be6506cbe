/*
 * Gives tests host descriptors to drive and watch: CapturePipe keeps both ends of a pipe open for
 * its lifetime, and PseudoTerminal opens a master and its slave. Both read through ReadAvailable,
 * which waits once and then drains.
 */
#include "support/test_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace quill::testing {
namespace {

// Everything readable on `fd`, waiting up to `timeout_ms` for the first byte.
std::string ReadAvailable(int fd, int timeout_ms) {
  std::string text;
  int wait_ms = timeout_ms;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    // A timeout (0) or error (-1) from poll ends the read with whatever was gathered, possibly
    // nothing.
    if (poll(&ready, 1, wait_ms) <= 0 || (ready.revents & POLLIN) == 0) return text;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return text;
    text.append(buffer, static_cast<size_t>(n));
    // After the first chunk the loop only drains bytes already queued, returning at the first
    // empty poll.
    wait_ms = 0;
  }
}

}  // namespace

CapturePipe::CapturePipe() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  read_fd_ = fds[0];
  write_fd_ = fds[1];
}

CapturePipe::~CapturePipe() {
  close(read_fd_);
  close(write_fd_);
}

std::string CapturePipe::Take() { return ReadAvailable(read_fd_, 0); }

PseudoTerminal::PseudoTerminal() {
  master_fd_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_fd_ < 0 || grantpt(master_fd_) != 0 || unlockpt(master_fd_) != 0) {
    throw std::runtime_error("pseudo-terminal");
  }
  // O_NOCTTY keeps the test process from taking the slave as its controlling terminal.
  slave_fd_ = open(ptsname(master_fd_), O_RDWR | O_NOCTTY);
  if (slave_fd_ < 0) throw std::runtime_error("pseudo-terminal");
}

PseudoTerminal::~PseudoTerminal() {
  close(slave_fd_);
  close(master_fd_);
}

void PseudoTerminal::Type(std::string_view keys) {
  if (write(master_fd_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("typing on the pseudo-terminal");
  }
}

std::string PseudoTerminal::ReadScreen(int timeout_ms) {
  return ReadAvailable(master_fd_, timeout_ms);
}

bool PseudoTerminal::WaitUntilTypedArrive(int timeout_ms) {
  pollfd ready{slave_fd_, POLLIN, 0};
  return poll(&ready, 1, timeout_ms) > 0 && (ready.revents & POLLIN) != 0;
}

std::string PseudoTerminal::ReadScreenThrough(std::string_view marker, int timeout_ms) {
  std::string text;
  // Each round waits up to timeout_ms again, so the timeout counts from the last byte; the result
  // can run past the marker.
  while (text.find(marker) == std::string::npos) {
    const std::string more = ReadAvailable(master_fd_, timeout_ms);
    if (more.empty()) break;
    text += more;
  }
  return text;
}

unsigned PseudoTerminal::LocalModes() const {
  termios modes{};
  tcgetattr(slave_fd_, &modes);
  return modes.c_lflag;
}

}  // namespace quill::testing
