// Runs one command and reports its wall time, peak resident memory and exit
// status, for bench/run:
//
//   bench_timer STDIN STDOUT COMMAND [ARGUMENT...]
//
// STDIN and STDOUT name the files the command reads and writes ("-" for the
// null device, "tty" to leave the timer's own, a terminal); its standard
// error goes to the null device. The report is one
// line on standard error: seconds, peak resident kilobytes, exit status.
//
// The command is started from this small process rather than from the
// benchmark driver, because a child's peak resident memory counts the memory
// of the process it was forked from until it runs its own program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

bool Redirect(posix_spawn_file_actions_t* actions, int fd, const char* path, int flags) {
  if (std::strcmp(path, "tty") == 0) return true;
  const char* file = std::strcmp(path, "-") == 0 ? "/dev/null" : path;
  return posix_spawn_file_actions_addopen(actions, fd, file, flags, 0644) == 0;
}

double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: bench_timer STDIN STDOUT COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!Redirect(&actions, STDIN_FILENO, argv[1], O_RDONLY) ||
      !Redirect(&actions, STDOUT_FILENO, argv[2], O_WRONLY | O_CREAT | O_TRUNC) ||
      !Redirect(&actions, STDERR_FILENO, "-", O_WRONLY)) {
    std::perror("bench_timer");
    return 2;
  }
  const double start = Now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[3], &actions, nullptr, argv + 3, environ) != 0) {
    std::perror("bench_timer: cannot start the command");
    return 2;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    std::perror("bench_timer");
    return 2;
  }
  const double seconds = Now() - start;
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::fprintf(stderr, "%.6f %ld %d\n", seconds, usage.ru_maxrss, exit_status);
  posix_spawn_file_actions_destroy(&actions);
  return 0;
}
