// The host's shell: command lines run through /bin/sh -c.
#ifndef QUILLPCB_PLATFORM_POSIX_SHELL_H_
#define QUILLPCB_PLATFORM_POSIX_SHELL_H_

#include "platform/shell.h"

namespace quill {

class PosixShell : public Shell {
 public:
  // The child inherits standard input and standard error; its standard output
  // goes to /dev/null. A command killed by a signal gives 128 + the signal's
  // number, as in the shell.
  int Run(const std::string& command_line) override;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_POSIX_SHELL_H_
