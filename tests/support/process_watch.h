// Watching a program the test started from outside, as a sysop's shell sees
// it: where it waits, and what it writes into a FIFO the test reads.
#ifndef QUILLPCB_TESTS_SUPPORT_PROCESS_WATCH_H_
#define QUILLPCB_TESTS_SUPPORT_PROCESS_WATCH_H_

#include <initializer_list>
#include <string>

namespace quill::testing {

// Waits until process `pid` sleeps (interruptibly, /proc/<pid>/stat state S)
// inside one of the system calls `syscalls` (SYS_openat, SYS_write...,
// /proc/<pid>/syscall): it waits there for a partner or a reader. False when
// the process ended first, or /proc does not tell (the test is then skipped).
bool WaitUntilSleepingIn(int pid, std::initializer_list<long> syscalls);

// True when /proc tells in which system call a process sleeps.
bool ProcShowsSystemCalls();

// The reading end of a FIFO that a started program writes: the program waits
// in its writes whenever the test does not read, so the test decides how far
// it gets. Made at `path` (mkfifo) and opened without waiting for a writer.
class FifoReader {
 public:
  explicit FifoReader(std::string path);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  const std::string& path() const { return path_; }
  // Reads until at least `bytes` bytes have come in all, the writer closed
  // its end, or process `pid` ended without opening it. False unless that
  // many came.
  bool ReadAtLeast(size_t bytes, int pid);
  // Reads until the writer closed its end (or process `pid` ended).
  void ReadToEnd(int pid);
  // Everything read so far.
  const std::string& received() const { return received_; }

 private:
  // Reads what is there, waiting for it; false at the end.
  bool ReadSome(int pid);

  std::string path_;
  int fd_ = -1;
  std::string received_;
};

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_PROCESS_WATCH_H_
