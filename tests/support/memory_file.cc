/*
 * Keeps the file's length apart from the bytes it stores. Store raises length_ and copies only the
 * part below kept_, so reads see the kept bytes while Length counts every byte. Capacity and
 * append-failure checks come before any store, so a refused write changes nothing.
 */
#include "support/memory_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quill {
namespace {

// A call on the memory file that failed with `error_number`.
Status Failed(const char* done, int error_number) {
  return Status::Error(std::string("memory file: cannot be ") + done, error_number);
}

}  // namespace

// bytes_ is declared before length_, so it is filled before its size is read here.
MemoryFile::MemoryFile(std::string bytes) : bytes_(std::move(bytes)), length_(bytes_.size()) {}

Result<int64_t> MemoryFile::ReadAt(int64_t offset, void* buffer, size_t n) {
  if (offset < 0) return Failed("read", EINVAL);
  // At or past the stored bytes reads 0, as at end of file, even below length_ when kept_ is
  // smaller: with kept 4 and length 10, a read at 6 gives 0.
  if (offset >= static_cast<int64_t>(bytes_.size())) return int64_t{0};
  const size_t got = std::min(n, bytes_.size() - static_cast<size_t>(offset));
  std::memcpy(buffer, bytes_.data() + offset, got);
  return static_cast<int64_t>(got);
}

Status MemoryFile::WriteAt(int64_t offset, const void* data, size_t n) {
  if (offset < 0) return Failed("written", EINVAL);
  // Compares n with the room left instead of adding, so offset + n cannot overflow: with capacity
  // 10, offset 8 and n 3, 3 > 2 gives ENOSPC.
  if (static_cast<size_t>(offset) > capacity_ || n > capacity_ - static_cast<size_t>(offset)) {
    return Failed("written", ENOSPC);
  }
  Store(static_cast<size_t>(offset), static_cast<const char*>(data), n);
  return Status();
}

Status MemoryFile::Append(const void* data, size_t n) {
  // Recorded before the checks, so refused appends show in append_sizes() too.
  append_sizes_.push_back(n);
  // With FailAppendsFrom(3), the third append makes the size 3, which is at least 3, so it fails.
  if (fail_from_append_ != 0 && static_cast<int>(append_sizes_.size()) >= fail_from_append_) {
    return Failed("written", EIO);
  }
  if (n > capacity_ || length_ > capacity_ - n) return Failed("written", ENOSPC);
  const char* bytes = static_cast<const char*>(data);
  tail_.append(bytes, n);
  if (tail_.size() > kTailBytes) tail_.erase(0, tail_.size() - kTailBytes);
  Store(length_, bytes, n);
  return Status();
}

Status MemoryFile::Truncate(int64_t length) {
  if (length < 0) return Failed("cut", EINVAL);
  if (static_cast<size_t>(length) > capacity_) return Failed("cut", ENOSPC);
  length_ = static_cast<size_t>(length);
  // The stored bytes follow the new length but never grow past kept_; growing fills with zero
  // bytes.
  bytes_.resize(std::min(length_, kept_));
  return Status();
}

size_t MemoryFile::largest_append() const {
  return append_sizes_.empty() ? 0 : *std::max_element(append_sizes_.begin(), append_sizes_.end());
}

void MemoryFile::Store(size_t offset, const char* data, size_t n) {
  length_ = std::max(length_, offset + n);
  if (offset >= kept_) return;
  const size_t stored = std::min(n, kept_ - offset);
  // A write past the stored end fills the gap with zeros, e.g. size 2, offset 5, n 1 resizes to 6.
  if (bytes_.size() < offset + stored) bytes_.resize(offset + stored);
  bytes_.replace(offset, stored, data, stored);
}

}  // namespace quill
