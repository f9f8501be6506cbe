// Reads a file through a window of memory, so that a pass over a message
// base or an index costs few system calls. While the reads go on through the
// file, forward or backward, each refill of the window reads further (twice
// as far each time, up to the capacity) in the direction of the pass; a read
// elsewhere in the file starts again with a small read, so that a scattered
// pass (the hits of a name filter) reads little more than it asks for.
//
// The window lives for one pass over one file. It never holds bytes beyond
// the end the file had when they were read: a read there goes to the file
// again, so a base that grows during the pass is seen growing.
#ifndef QUILLPCB_PLATFORM_READ_WINDOW_H_
#define QUILLPCB_PLATFORM_READ_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_system.h"

namespace quill {

class ReadWindow {
 public:
  // The first read after a jump, and the least any refill reads.
  static constexpr size_t kFirstReadBytes = 4096;

  // Reads from `file`, which must outlive the window; `capacity` is the
  // most a refill reads ahead (at least kFirstReadBytes).
  ReadWindow(File& file, size_t capacity);

  // As File::ReadAt: up to `n` bytes at byte `offset`, the number of bytes
  // read (0 at or beyond the end of the file), or the file's failure.
  Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n);
  // The same read without a copy: points `bytes` at the window's own copy
  // of them, which holds until the next read through the window.
  Result<int64_t> ReadAt(int64_t offset, size_t n, const uint8_t** bytes);

 private:
  // Loads the window so that it holds the `n` bytes at `offset` as far as
  // the file has them.
  Status Refill(int64_t offset, size_t n);
  // Reads `length` bytes at `start` into the window, followed by the first
  // `keep` bytes the window held.
  Status Load(int64_t start, size_t length, size_t keep);
  int64_t WindowEnd() const { return windowStart_ + static_cast<int64_t>(windowLength_); }

  File& file_;
  std::vector<uint8_t> window_;
  int64_t windowStart_ = 0;
  size_t windowLength_ = 0;
  size_t reach_ = kFirstReadBytes;  // bytes the next refill in the pass's direction reads
  size_t capacity_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_READ_WINDOW_H_
