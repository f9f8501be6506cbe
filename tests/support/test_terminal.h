// Host file descriptors for console and keyboard tests: a pipe that captures
// what a console writes, and a pseudo-terminal whose master side plays the
// user's terminal.
#ifndef QUILLPCB_TESTS_SUPPORT_TEST_TERMINAL_H_
#define QUILLPCB_TESTS_SUPPORT_TEST_TERMINAL_H_

#include <string>
#include <string_view>

namespace quill::testing {

class CapturePipe {
 public:
  CapturePipe();
  ~CapturePipe();
  CapturePipe(const CapturePipe&) = delete;
  CapturePipe& operator=(const CapturePipe&) = delete;

  // The end the code under test writes to.
  int write_fd() const { return write_fd_; }
  // Everything written so far and not yet taken.
  std::string Take();

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The terminal side that the program uses as its input and output.
  int terminal_fd() const { return slave_fd_; }
  // Types `keys` on the terminal.
  void Type(std::string_view keys);
  // Waits until typed keys have reached the program's side and can be read
  // there (in key mode); false when none came within `timeout_ms`.
  bool WaitUntilTypedArrive(int timeout_ms);
  // What the program wrote to the terminal up to and including `marker`, or
  // all of it when the marker did not come within `timeout_ms` of the last byte.
  std::string ReadScreenThrough(std::string_view marker, int timeout_ms);
  // What the program wrote to the terminal, waiting up to `timeout_ms` for the
  // first byte.
  std::string ReadScreen(int timeout_ms);
  // The terminal's local-mode flags (ICANON, ECHO, ISIG...).
  unsigned LocalModes() const;

 private:
  int master_fd_ = -1;
  int slave_fd_ = -1;
};

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_TEST_TERMINAL_H_
