#include "platform/buffered_writer.h"

namespace quill {

BufferedWriter::BufferedWriter(File& file) : file_(file) { buffer_.reserve(kChunkSize); }

BufferedWriter::~BufferedWriter() { Flush(); }

void BufferedWriter::Write(std::string_view bytes) {
  if (failed_) return;
  while (!bytes.empty()) {
    size_t room = kChunkSize - buffer_.size();
    size_t take = bytes.size() < room ? bytes.size() : room;
    buffer_.append(bytes.data(), take);
    bytes.remove_prefix(take);
    if (buffer_.size() == kChunkSize && !Flush()) return;
  }
}

void BufferedWriter::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

bool BufferedWriter::Flush() {
  if (failed_) return false;
  if (!buffer_.empty() && !file_.Append(buffer_.data(), buffer_.size())) failed_ = true;
  buffer_.clear();
  return !failed_;
}

}  // namespace quill
