// A file held in memory, for microbenchmarks that time the work on the bytes
// without the system calls: reads come from `bytes`, writes are counted and
// dropped.
#ifndef QUILLPCB_BENCH_MEMORY_FILE_H_
#define QUILLPCB_BENCH_MEMORY_FILE_H_

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/file_system.h"

namespace quill::bench {

class MemoryFile : public File {
 public:
  explicit MemoryFile(std::string bytes = {}) : bytes_(std::move(bytes)) {}

  int64_t ReadAt(int64_t offset, void* buffer, size_t n) override {
    if (offset < 0) return -1;
    if (offset >= static_cast<int64_t>(bytes_.size())) return 0;
    const size_t got = std::min(n, bytes_.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, bytes_.data() + offset, got);
    return static_cast<int64_t>(got);
  }
  bool WriteAt(int64_t, const void*, size_t n) override {
    written_ += n;
    return true;
  }
  bool Append(const void*, size_t n) override {
    written_ += n;
    return true;
  }
  int64_t Length() override { return static_cast<int64_t>(bytes_.size()); }
  bool Truncate(int64_t) override { return true; }
  bool Sync() override { return true; }
  bool TryLockRange(int64_t, int64_t) override { return true; }
  void UnlockRange(int64_t, int64_t) override {}

  size_t written() const { return written_; }

 private:
  std::string bytes_;
  size_t written_ = 0;
};

}  // namespace quill::bench

#endif  // QUILLPCB_BENCH_MEMORY_FILE_H_
