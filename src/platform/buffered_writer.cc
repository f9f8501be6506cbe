#include "platform/buffered_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace quill {

BufferedWriter::BufferedWriter(File& file) : file_(file), buffer_(new char[kChunkSize]) {}

BufferedWriter::~BufferedWriter() { Flush(); }

void BufferedWriter::Write(std::string_view bytes) {
  if (failed()) return;
  while (!bytes.empty()) {
    size_t room = kChunkSize - used_;
    size_t take = bytes.size() < room ? bytes.size() : room;
    std::memcpy(buffer_.get() + used_, bytes.data(), take);
    used_ += take;
    bytes.remove_prefix(take);
    if (used_ == kChunkSize && !Flush()) return;
  }
}

bool BufferedWriter::PutLine(const char* line, size_t length) {
  // A line that fits the chunk goes in with its CR LF at once: a message is
  // mostly short lines, and its header box all.
  if (failed() || length + 2 > kChunkSize - used_) return false;
  char* to = buffer_.get() + used_;
  std::memcpy(to, line, length);
  to[length] = '\r';
  to[length + 1] = '\n';
  used_ += length + 2;
  if (used_ == kChunkSize) Flush();
  return true;
}

void BufferedWriter::WriteLine(std::string_view line) {
  if (PutLine(line.data(), line.size())) return;
  Write(line);
  Write(std::string_view("\r\n", 2));
}

void BufferedWriter::WriteLines(std::string_view text, char separator) {
  const char* line = text.data();
  const char* const end = line + text.size();
  while (true) {
    const char* found =
        line == end ? nullptr : static_cast<const char*>(std::memchr(line, separator, end - line));
    const char* lineEnd = found != nullptr ? found : end;
    const auto length = static_cast<size_t>(lineEnd - line);
    if (!PutLine(line, length)) WriteLine(std::string_view(line, length));
    if (found == nullptr) return;
    line = found + 1;
  }
}

void BufferedWriter::WriteMapped(std::string_view text, const ByteMap& map) {
  constexpr size_t kEntry = ByteMap::kEntryLength;
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* const end = in + text.size();
  while (in < end && !failed()) {
    // Each byte takes at most one entry's room; an entry is copied whole and
    // the room taken is its replacement's length.
    const size_t fits = std::min<size_t>((kChunkSize - used_) / kEntry, end - in);
    if (fits == 0) {
      // The chunk's last bytes: one byte at a time, so that it is filled
      // and written whole.
      Write(map.Of(*in++));
      continue;
    }
    char* to = buffer_.get() + used_;
    const uint8_t* const stop = in + fits;
    while (in < stop) {
      // Printable ASCII that the map keeps (most text) goes a run of bytes
      // at a time: the whole run is copied (the room is there), and as much
      // of it is taken as the map keeps.
      constexpr auto kRun = static_cast<ptrdiff_t>(ByteMap::kRunLength);
      while (stop - in >= kRun) {
        const size_t kept = map.PrintablePrefix(in);
        std::memcpy(to, in, kRun);
        to += kept;
        in += kept;
        if (kept < ByteMap::kRunLength) break;
      }
      if (in == stop) break;
      const char* entry = map.Entry(*in++);
      std::memcpy(to, entry, kEntry);
      to += static_cast<uint8_t>(entry[ByteMap::kMaxReplacement]);
    }
    used_ = static_cast<size_t>(to - buffer_.get());
    if (used_ == kChunkSize) Flush();
  }
}

bool BufferedWriter::Flush() {
  if (failed()) return false;
  if (used_ > 0) {
    status_ = file_.Append(buffer_.get(), used_);
    if (status_.ok()) written_ += static_cast<int64_t>(used_);
  }
  used_ = 0;
  return status_.ok();
}

}  // namespace quill
