/*
 * Runs built programs for tests in two ways: through the shell with popen, collecting output and
 * exit status, or with fork and execve, returning a pid. ProgramEnvironment merges this process's
 * environment with the test's overrides for execve. StoppableProgram holds such a pid and keeps
 * ended_ and status_ so a process is reaped only once, whichever of Ended, Stop, Kill or Wait sees
 * it end first; the destructor's Kill does nothing once ended_ is set.
 */
#include "support/built_program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/shell.h"

namespace quill::testing {

std::string BuiltProgramPath(const std::string& name) {
  // Uses the Linux /proc link to the running executable, so the name resolves beside the test
  // binary whatever the current directory is.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

ProgramOutcome RunProgram(const std::string& command_line,
                          const std::map<std::string, std::string>& environment) {
  std::string full = "env";
  // Each "NAME=value" is quoted as one shell word, so values with spaces or shell characters reach
  // env unchanged.
  for (const auto& [name, value] : environment) full += " " + QuoteForShell(name + "=" + value);
  full += " " + command_line;
  ProgramOutcome outcome;
  FILE* pipe = popen(full.c_str(), "r");
  // A failed popen leaves exitStatus at -1 and output empty.
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, n);
  const int status = pclose(pipe);
  // A pclose error or a signal ending leaves exitStatus at -1.
  if (status != -1 && WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  return outcome;
}

std::vector<std::string> ProgramEnvironment(const std::map<std::string, std::string>& environment) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    // The name is the text before the first '='; an overridden name is dropped here and added back
    // with its new value below, so each name appears once.
    if (!environment.contains(entry.substr(0, entry.find('=')))) variables.push_back(entry);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  return variables;
}

int StartProgram(const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment,
                 const std::string& directory) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // argv and envp are built before fork because the child only makes calls that are safe after
  // fork; both point into arguments and variables, which outlive the execve.
  std::vector<std::string> variables = ProgramEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  // A failed fork returns -1 to the caller; the parent gets the child's pid.
  if (pid != 0) return pid;
  // The child: only calls that are safe after fork.
  const int null = open("/dev/null", O_RDWR);
  // _exit rather than exit, so the child runs no atexit handlers and flushes none of the parent's
  // stdio buffers; 127 marks a failure to start.
  if (null < 0 || chdir(directory.c_str()) != 0) _exit(127);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  // execve returns only when it fails.
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

int WaitProgram(int pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool StoppableProgram::Ended() {
  // With WNOHANG, waitpid returns 0 while the process still runs, so this never blocks.
  if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return ended_;
}

bool StoppableProgram::Stop() {
  if (ended_) return false;
  kill(pid_, SIGSTOP);
  int status = 0;
  // WUNTRACED makes waitpid report the stop as well as an ending.
  if (waitpid(pid_, &status, WUNTRACED) != pid_) return false;
  if (WIFSTOPPED(status)) return true;
  // The process ended before the stop took hold; its status is kept, so Wait and Ended see it as
  // reaped.
  ended_ = true;
  status_ = status;
  return false;
}

void StoppableProgram::Continue() {
  if (!ended_) kill(pid_, SIGCONT);
}

bool StoppableProgram::Kill() {
  if (ended_) return false;
  kill(pid_, SIGKILL);
  // A process that had already exited but was not reaped is collected here with its exit status,
  // so the result is false.
  if (waitpid(pid_, &status_, 0) != pid_) return false;
  ended_ = true;
  return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
}

int StoppableProgram::Wait() {
  if (!ended_ && waitpid(pid_, &status_, 0) == pid_) ended_ = true;
  // Parsed as (ended_ && WIFEXITED(status_)) ? ... : -1, so a failed waitpid also gives -1.
  return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

}  // namespace quill::testing
