// The host's command shell.
#ifndef QUILLPCB_PLATFORM_SHELL_H_
#define QUILLPCB_PLATFORM_SHELL_H_

#include <string>
#include <string_view>

namespace quill {

class Shell {
 public:
  virtual ~Shell() = default;

  // Runs `command_line` through /bin/sh -c with its standard output sent to
  // /dev/null, and waits for it to end. Returns its exit status (-1 when it
  // could not be started).
  virtual int Run(const std::string& command_line) = 0;
};

// `text` quoted for a POSIX shell, so that it reaches the command as one word
// whatever characters it holds.
std::string QuoteForShell(std::string_view text);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_SHELL_H_
