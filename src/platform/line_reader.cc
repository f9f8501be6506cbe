#include "platform/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quill {
namespace {

// Bytes asked of the file by one read.
constexpr size_t kReadChunk = 64 * 1024;
constexpr char kEndOfFileMark = 0x1A;
// What decoding one chunk can add beyond its own length: the bytes of a
// sequence kept back by the chunk before.
constexpr size_t kDecodeReserve = 4;
// The UTF-8 byte order mark, which some editors put at the start of a text:
// it marks the encoding and is no text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The position of the first byte beyond ASCII in bytes[from, end), or
// `end`: many bytes at a time, since an ASCII text is searched whole.
size_t FirstBeyondAscii(const char* bytes, size_t from, size_t end) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  size_t at = from;
  for (; at + 4 * sizeof(uint64_t) <= end; at += 4 * sizeof(uint64_t)) {
    uint64_t words[4];
    std::memcpy(words, bytes + at, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) break;
  }
  for (; at + sizeof(uint64_t) <= end; at += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (at < end && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

}  // namespace

LineReader::LineReader(File& file, LineReaderOptions options) : file_(file), options_(options) {
  Reserve(kMaxLineLength + kReadChunk);
  detecting_ = options_.utf8WhenValid;
  if (options_.separatorBreaksLines) {
    decoder_ = Utf8Decoder(options_.separator);
    if (options_.separator != '\r' && options_.separator != '\n') separator_ = options_.separator;
  }
}

void LineReader::Reserve(size_t capacity) {
  if (capacity <= capacity_) return;
  std::unique_ptr<char[]> larger(new char[capacity]);
  if (end_ > start_) std::memcpy(larger.get(), buffer_.get() + start_, end_ - start_);
  end_ -= start_;
  start_ = 0;
  buffer_ = std::move(larger);
  capacity_ = capacity;
}

void LineReader::Detect(size_t from) {
  const char* bytes = buffer_.get();
  size_t at = FirstBeyondAscii(bytes, from, end_);
  if (at == end_) return;
  // Up to here the text is ASCII, the same in either reading: the rest of
  // the file decides.
  detecting_ = false;
  const int64_t fileOffset = offset_ - static_cast<int64_t>(end_ - at);
  const Result<int64_t> fileLength = file_.Length();
  if (!fileLength || !IsUtf8BeyondAscii(file_, fileOffset, *fileLength)) return;
  decoding_ = true;
  raw_.reset(new char[kReadChunk]);
  std::string decoded;
  decoder_.Decode(std::string_view(bytes + at, end_ - at), &decoded);
  if (eof_) decoder_.Finish(&decoded);
  // Decoding never makes text longer: the buffer holds it in place.
  std::memcpy(buffer_.get() + at, decoded.data(), decoded.size());
  end_ = at + decoded.size();
}

bool LineReader::Fill() {
  if (eof_ || failed()) return false;
  if (start_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  const size_t room = capacity_ - end_;
  if (room <= kDecodeReserve) return false;
  if (!decoding_) {
    const size_t wanted = std::min(room, kReadChunk);
    const Result<int64_t> read = file_.ReadAt(offset_, buffer_.get() + end_, wanted);
    if (!read) {
      status_ = read.status();
      return false;
    }
    const int64_t got = *read;
    const size_t before = end_;
    const bool atStart = offset_ == 0;
    offset_ += got;
    end_ += static_cast<size_t>(got);
    // ReadAt fills what it is asked for unless the file ends first.
    if (static_cast<size_t>(got) < wanted) eof_ = true;
    if (atStart && std::string_view(buffer_.get(), end_).starts_with(kByteOrderMark)) {
      start_ = kByteOrderMark.size();
    }
    if (detecting_) Detect(std::max(before, start_));
    return got > 0;
  }
  const size_t wanted = std::min(room - kDecodeReserve, kReadChunk);
  const Result<int64_t> read = file_.ReadAt(offset_, raw_.get(), wanted);
  if (!read) {
    status_ = read.status();
    return false;
  }
  const int64_t got = *read;
  offset_ += got;
  std::string decoded;
  decoder_.Decode(std::string_view(raw_.get(), static_cast<size_t>(got)), &decoded);
  if (static_cast<size_t>(got) < wanted) {
    eof_ = true;
    decoder_.Finish(&decoded);
  }
  std::memcpy(buffer_.get() + end_, decoded.data(), decoded.size());
  end_ += decoded.size();
  return got > 0 || !decoded.empty();
}

bool LineReader::HoldsNoByte() {
  if (offset_ == 0) Fill();
  return failed() || (start_ == end_ && eof_);
}

bool LineReader::AtEnd() {
  if (skipLineFeed_) {
    while (start_ == end_ && Fill()) {
    }
    if (start_ < end_ && buffer_[start_] == '\n') ++start_;
    skipLineFeed_ = false;
  }
  while (start_ == end_) {
    // A line ended at the separator is followed by one more, empty at the end.
    if (!Fill()) return failed() || !lineAfterSeparator_;
  }
  // A lone end-of-file mark closing the file holds no line.
  if (end_ - start_ == 1 && buffer_[start_] == kEndOfFileMark && !Fill()) {
    return failed() || !lineAfterSeparator_;
  }
  return false;
}

bool LineReader::ReadPiece(std::string* piece, size_t maxLength) {
  piece->clear();
  return AppendPiece(piece, maxLength);
}

bool LineReader::AppendPiece(std::string* piece, size_t maxLength) {
  maxLength = std::max<size_t>(maxLength, 1);
  Reserve(maxLength + kReadChunk);
  if (AtEnd()) return false;
  size_t scanned = 0;  // bytes of the line searched for its end
  while (true) {
    const size_t limit = std::min(end_ - start_, maxLength);
    // The first line break: each search stops where an earlier one found one.
    const char* line = buffer_.get() + start_;
    size_t found = limit;
    for (const char lineEnd : {'\n', '\r', separator_.value_or('\n')}) {
      const void* at = std::memchr(line + scanned, lineEnd, found - scanned);
      if (at != nullptr) found = static_cast<size_t>(static_cast<const char*>(at) - line);
    }
    if (found < limit) {
      const char byte = line[found];
      piece->append(line, found);
      start_ += found + 1;
      lineContinues_ = false;
      skipLineFeed_ = byte == '\r';
      lineAfterSeparator_ = byte == separator_;
      return true;
    }
    scanned = limit;
    if (scanned == maxLength) {
      piece->append(buffer_.get() + start_, maxLength);
      start_ += maxLength;
      lineContinues_ = true;
      skipLineFeed_ = false;
      lineAfterSeparator_ = false;
      return true;
    }
    if (!Fill()) break;
  }
  if (failed()) return false;
  // The file ends: the rest is its last line.
  size_t length = end_ - start_;
  if (length > 0 && buffer_[end_ - 1] == kEndOfFileMark) --length;
  piece->append(buffer_.get() + start_, length);
  start_ = end_;
  lineContinues_ = false;
  skipLineFeed_ = false;
  lineAfterSeparator_ = false;
  return true;
}

bool LineReader::ReadLine(std::string* line) {
  if (!ReadPiece(line, kMaxLineLength)) return false;
  std::string rest;
  while (lineContinues_ && ReadPiece(&rest, kMaxLineLength)) {
  }
  return true;
}

}  // namespace quill
