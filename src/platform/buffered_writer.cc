#include "platform/buffered_writer.h"

#include "platform/cp437.h"

namespace quill {

BufferedWriter::BufferedWriter(File& file, TextForm form) : file_(file), form_(form) {
  buffer_.reserve(kChunkSize);
}

BufferedWriter::~BufferedWriter() { Flush(); }

void BufferedWriter::Write(std::string_view bytes) {
  if (form_ == TextForm::kBbs) {
    WriteBytes(bytes);
    return;
  }
  converted_.clear();
  for (char c : bytes) {
    if (c == '\t') {
      converted_.push_back(c);
    } else {
      AppendCp437AsUtf8(static_cast<uint8_t>(c), &converted_);
    }
  }
  WriteBytes(converted_);
}

void BufferedWriter::WriteBytes(std::string_view bytes) {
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
  WriteBytes(form_ == TextForm::kBbs ? "\r\n" : "\n");
}

bool BufferedWriter::Flush() {
  if (failed_) return false;
  if (!buffer_.empty()) {
    if (file_.Append(buffer_.data(), buffer_.size())) {
      written_ += static_cast<int64_t>(buffer_.size());
    } else {
      failed_ = true;
    }
  }
  buffer_.clear();
  return !failed_;
}

}  // namespace quill
