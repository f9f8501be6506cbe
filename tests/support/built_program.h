// Running the programs of the build from tests, as a sysop runs them.
#ifndef QUILLPCB_TESTS_SUPPORT_BUILT_PROGRAM_H_
#define QUILLPCB_TESTS_SUPPORT_BUILT_PROGRAM_H_

#include <map>
#include <string>

namespace quill::testing {

// The path of the program `name` built beside the running test binary.
std::string BuiltProgramPath(const std::string& name);

struct ProgramOutcome {
  int exitStatus = -1;  // -1 when the program did not end by itself
  std::string output;   // standard output
};

// Runs `command_line` through /bin/sh with `environment` added to this
// process's environment, and waits for it.
ProgramOutcome RunProgram(const std::string& command_line,
                          const std::map<std::string, std::string>& environment);

// `text` quoted for /bin/sh.
std::string ShellQuoted(const std::string& text);

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_BUILT_PROGRAM_H_
