#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

namespace quill {
namespace {
constexpr size_t kBufferSize = 64 * 1024;
constexpr char kEndOfFileMark = 0x1A;
}  // namespace

LineReader::LineReader(File& file) : file_(file), buffer_(kBufferSize) {}

bool LineReader::Fill() {
  if (eof_ || failed_) return false;
  if (start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const size_t room = buffer_.size() - end_;
  int64_t got = file_.ReadAt(offset_, buffer_.data() + end_, room);
  if (got < 0) {
    failed_ = true;
    return false;
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  offset_ += got;
  end_ += static_cast<size_t>(got);
  // ReadAt fills the buffer unless the file ends first: a short read has
  // reached the end, which needs no further read to be known.
  if (static_cast<size_t>(got) < room) eof_ = true;
  return true;
}

bool LineReader::HoldsNoByte() {
  if (offset_ == 0) Fill();
  return offset_ == 0;
}

bool LineReader::AtEnd() {
  while (start_ == end_) {
    if (!Fill()) return true;
  }
  // A lone end-of-file mark closing the file holds no line.
  if (end_ - start_ == 1 && buffer_[start_] == kEndOfFileMark) {
    if (!Fill()) return true;
  }
  return false;
}

bool LineReader::ReadLine(std::string* line) {
  if (AtEnd()) return false;
  size_t scanned = start_;
  while (true) {
    auto* begin = buffer_.data() + scanned;
    auto* newline = static_cast<char*>(std::memchr(begin, '\n', end_ - scanned));
    if (newline != nullptr) {
      size_t stop = static_cast<size_t>(newline - buffer_.data());
      size_t text_end = (stop > start_ && buffer_[stop - 1] == '\r') ? stop - 1 : stop;
      line->assign(buffer_.data() + start_, text_end - start_);
      start_ = stop + 1;
      return true;
    }
    scanned = end_;
    size_t consumed = start_;
    if (!Fill()) break;
    scanned -= consumed;
  }
  size_t text_end = end_;
  if (eof_ && text_end > start_ && buffer_[text_end - 1] == kEndOfFileMark) --text_end;
  line->assign(buffer_.data() + start_, text_end - start_);
  start_ = end_;
  return true;
}

}  // namespace quill
