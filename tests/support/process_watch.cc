#include "support/process_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace quill::testing {
namespace {

// The process's state letter and the number of the system call it is in
// (-1 when running or unknown); false when /proc has no such process.
bool ReadProcState(int pid, char& state, long& syscall) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream stat_file(proc + "/stat");
  std::string stat;
  if (!std::getline(stat_file, stat)) return false;
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  state = stat[close + 2];
  std::ifstream syscall_file(proc + "/syscall");
  std::string first;
  syscall = -1;
  if (syscall_file >> first) {
    char* end = nullptr;
    const long number = std::strtol(first.c_str(), &end, 10);
    if (end != nullptr && *end == '\0') syscall = number;
  }
  return true;
}

// True while process `pid` exists and has not ended (a zombie has).
bool Alive(int pid) {
  char state = 0;
  long syscall = -1;
  return ReadProcState(pid, state, syscall) && state != 'Z' && state != 'X';
}

}  // namespace

bool ProcShowsSystemCalls() {
  std::ifstream syscall_file("/proc/self/syscall");
  std::string first;
  return static_cast<bool>(syscall_file >> first);
}

bool WaitUntilSleepingIn(int pid, std::initializer_list<long> syscalls) {
  for (int polls = 0; polls < 2000000; ++polls) {
    char state = 0;
    long syscall = -1;
    if (!ReadProcState(pid, state, syscall) || state == 'Z' || state == 'X') return false;
    if (state == 'S') {
      for (long wanted : syscalls) {
        if (syscall == wanted) return true;
      }
    }
    usleep(100);
  }
  return false;
}

FifoReader::FifoReader(std::string path) : path_(std::move(path)) {
  if (::mkfifo(path_.c_str(), 0600) != 0) return;
  fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

FifoReader::~FifoReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool FifoReader::ReadSome(int pid) {
  if (fd_ < 0) return false;
  while (true) {
    char buffer[65536];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      received_.append(buffer, static_cast<size_t>(got));
      return true;
    }
    if (got < 0 && errno != EAGAIN && errno != EINTR) return false;
    // Nothing yet: wait for the writer's next bytes, looking now and then
    // whether it is still there to write them. A hang-up comes only once a
    // writer has been there and has gone.
    pollfd wanted{fd_, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, 50);
    if (ready > 0 && (wanted.revents & POLLIN) == 0 && (wanted.revents & POLLHUP) != 0) {
      return false;
    }
    if (ready == 0 && !Alive(pid)) return false;
  }
}

bool FifoReader::ReadAtLeast(size_t bytes, int pid) {
  while (received_.size() < bytes) {
    if (!ReadSome(pid)) break;
  }
  return received_.size() >= bytes;
}

void FifoReader::ReadToEnd(int pid) {
  while (ReadSome(pid)) {
  }
}

}  // namespace quill::testing
