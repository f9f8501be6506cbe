#include "platform/read_window.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quill {

ReadWindow::ReadWindow(File& file, size_t capacity)
    : file_(file), capacity_(std::max(capacity, kFirstReadBytes)) {}

Result<int64_t> ReadWindow::ReadAt(int64_t offset, void* buffer, size_t n) {
  const uint8_t* bytes = nullptr;
  Result<int64_t> got = ReadAt(offset, n, &bytes);
  if (got && *got > 0) std::memcpy(buffer, bytes, static_cast<size_t>(*got));
  return got;
}

Result<int64_t> ReadWindow::ReadAt(int64_t offset, size_t n, const uint8_t** bytes) {
  if (offset < 0) return Status::Error("a read before the start of a file", EINVAL);
  if (n == 0) return int64_t{0};
  if (offset < windowStart_ || offset + static_cast<int64_t>(n) > WindowEnd()) {
    if (Status refilled = Refill(offset, n); !refilled.ok()) return refilled;
  }
  if (offset >= WindowEnd()) return int64_t{0};
  *bytes = window_.data() + (offset - windowStart_);
  return static_cast<int64_t>(std::min(n, static_cast<size_t>(WindowEnd() - offset)));
}

Status ReadWindow::Refill(int64_t offset, size_t n) {
  const int64_t request_end = offset + static_cast<int64_t>(n);
  if (offset >= windowStart_ && offset <= WindowEnd()) {
    // Forward on from the window: read further ahead.
    reach_ = std::min(2 * reach_, capacity_);
    return Load(offset, std::max(n, reach_), 0);
  }
  if (request_end <= windowStart_ && windowStart_ - offset <= static_cast<int64_t>(capacity_)) {
    // Backward, just before the window: read the stretch that ends where the
    // window starts, far enough back to hold the request, and keep the head
    // of the old window behind it, so that a message that straddles the old
    // window's start is whole in the new one.
    reach_ = std::min(2 * reach_, capacity_);
    const size_t length = std::max(reach_, static_cast<size_t>(windowStart_ - offset));
    const int64_t start = std::max<int64_t>(0, windowStart_ - static_cast<int64_t>(length));
    return Load(start, static_cast<size_t>(windowStart_ - start),
                std::min(windowLength_, capacity_ / 4));
  }
  reach_ = kFirstReadBytes;
  return Load(offset, std::max(n, reach_), 0);
}

Status ReadWindow::Load(int64_t start, size_t length, size_t keep) {
  if (window_.size() < length + keep) window_.resize(length + keep);
  if (keep > 0) std::memmove(window_.data() + length, window_.data(), keep);
  const Result<int64_t> got = file_.ReadAt(start, window_.data(), length);
  if (!got) {
    windowLength_ = 0;
    return got.status();
  }
  windowStart_ = start;
  // The kept bytes follow on only when the file gave the whole stretch.
  const auto read = static_cast<size_t>(*got);
  windowLength_ = read + (read == length ? keep : 0);
  return Status();
}

}  // namespace quill
