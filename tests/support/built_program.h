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

// This process's environment with `environment` added, its values winning:
// "NAME=value" entries, for an execve.
std::vector<std::string> ProgramEnvironment(const std::map<std::string, std::string>& environment);

// Starts the program `arguments[0]` (a path) with `arguments` as its argv,
// `environment` added to this process's environment, in `directory`, its
// standard input, output and error on /dev/null. The process id, or -1.
int StartProgram(const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment,
                 const std::string& directory);

// Waits for a process started with StartProgram: its exit status, or -1 when
// a signal ended it.
int WaitProgram(int pid);

// A process started with StartProgram that the test stops, continues and
// kills. It is reaped here, whether it ends by itself or by the kill; one
// still running when this goes (a test that failed half-way) is killed.
class StoppableProgram {
 public:
  explicit StoppableProgram(int pid) : pid_(pid) {}
  ~StoppableProgram() { Kill(); }
  StoppableProgram(const StoppableProgram&) = delete;
  StoppableProgram& operator=(const StoppableProgram&) = delete;

  // True once it has ended by itself.
  bool Ended();
  // Stops it where it is; false when it had ended instead.
  bool Stop();
  void Continue();
  // Kills it; true when the kill ended it, false when it had ended by itself.
  bool Kill();
  // Waits for it to end by itself: its exit status, or -1 when a signal
  // ended it.
  int Wait();

 private:
  int pid_;
  bool ended_ = false;
  int status_ = 0;  // of waitpid, once ended
};

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_BUILT_PROGRAM_H_
