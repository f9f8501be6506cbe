#include "support/built_program.h"

#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>

namespace quill::testing {

std::string BuiltProgramPath(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProgramOutcome RunProgram(const std::string& command_line,
                          const std::map<std::string, std::string>& environment) {
  std::string full = "env";
  for (const auto& [name, value] : environment) full += " " + ShellQuoted(name + "=" + value);
  full += " " + command_line;
  ProgramOutcome outcome;
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, n);
  const int status = pclose(pipe);
  if (status != -1 && WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  return outcome;
}

}  // namespace quill::testing
