// A file held in memory, for tests and benchmarks that work on bytes without
// the system calls. It starts with given bytes; reads, writes at an offset,
// appends and truncation act on them as on a disk file. It can play a disk
// that fills up (a capacity), a write that is refused from the nth append on,
// and a very long output kept only in part (its first and last bytes).
#ifndef QUILLPCB_TESTS_SUPPORT_MEMORY_FILE_H_
#define QUILLPCB_TESTS_SUPPORT_MEMORY_FILE_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quill {

class MemoryFile : public File {
 public:
  static constexpr size_t kTailBytes = 8;
  static constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();

  explicit MemoryFile(std::string bytes = {});

  Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n) override;
  Status WriteAt(int64_t offset, const void* data, size_t n) override;
  Status Append(const void* data, size_t n) override;
  Result<int64_t> Length() override { return static_cast<int64_t>(length_); }
  Status Truncate(int64_t length) override;
  Status Sync() override { return Status(); }
  bool TryLockRange(int64_t, int64_t) override { return true; }
  void UnlockRange(int64_t, int64_t) override {}

  // A write that would make the file longer than `capacity` fails and
  // writes nothing: a full disk (ENOSPC).
  void set_capacity(size_t capacity) { capacity_ = capacity; }
  // Only the first `kept` bytes are kept; the length still counts them all.
  void set_kept(size_t kept) { kept_ = kept; }
  // The `nth` append (1-based) and every later one fail and write nothing
  // (EIO).
  void FailAppendsFrom(int nth) { fail_from_append_ = nth; }

  // The bytes kept (all of them unless set_kept).
  const std::string& bytes() const { return bytes_; }
  // The last kTailBytes bytes appended.
  const std::string& tail() const { return tail_; }
  // The size of every append asked for, failed ones included.
  const std::vector<size_t>& append_sizes() const { return append_sizes_; }
  size_t largest_append() const;

 private:
  void Store(size_t offset, const char* data, size_t n);

  std::string bytes_;
  std::string tail_;
  std::vector<size_t> append_sizes_;
  size_t length_;
  size_t capacity_ = kUnlimited;
  size_t kept_ = kUnlimited;
  int fail_from_append_ = 0;
};

}  // namespace quill

#endif  // QUILLPCB_TESTS_SUPPORT_MEMORY_FILE_H_
