// Running the programs of the build from tests, as a sysop runs them.
#ifndef QUILLPCB_TESTS_SUPPORT_BUILT_PROGRAM_H_
#define QUILLPCB_TESTS_SUPPORT_BUILT_PROGRAM_H_

#include <map>
#include <string>
#include <vector>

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

// Starts the program `arguments[0]` (a path) with `arguments` as its argv,
// `environment` added to this process's environment, in `directory`, its
// standard input, output and error on /dev/null. The process id, or -1.
int StartProgram(const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment,
                 const std::string& directory);

// Waits for a process started with StartProgram: its exit status, or -1 when
// a signal ended it.
int WaitProgram(int pid);

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_BUILT_PROGRAM_H_
