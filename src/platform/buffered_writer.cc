#include "platform/buffered_writer.h"

#include <cstring>

#include "platform/cp437.h"

namespace quill {

BufferedWriter::BufferedWriter(File& file, TextForm form)
    : file_(file), form_(form), buffer_(new char[kChunkSize]) {}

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
    size_t room = kChunkSize - used_;
    size_t take = bytes.size() < room ? bytes.size() : room;
    std::memcpy(buffer_.get() + used_, bytes.data(), take);
    used_ += take;
    bytes.remove_prefix(take);
    if (used_ == kChunkSize && !Flush()) return;
  }
}

bool BufferedWriter::PutBbsLine(const char* line, size_t length) {
  // A line of the BBS's form that fits the chunk goes in with its CR LF at
  // once: a message is mostly short lines, and its header box all.
  if (form_ != TextForm::kBbs || failed_ || length + 2 > kChunkSize - used_) return false;
  char* to = buffer_.get() + used_;
  std::memcpy(to, line, length);
  to[length] = '\r';
  to[length + 1] = '\n';
  used_ += length + 2;
  if (used_ == kChunkSize) Flush();
  return true;
}

void BufferedWriter::WriteLine(std::string_view line) {
  if (PutBbsLine(line.data(), line.size())) return;
  Write(line);
  WriteBytes(form_ == TextForm::kBbs ? std::string_view("\r\n", 2) : std::string_view("\n", 1));
}

void BufferedWriter::WriteLines(std::string_view text, char separator) {
  const char* line = text.data();
  const char* const end = line + text.size();
  while (true) {
    const char* found =
        line == end ? nullptr
                    : static_cast<const char*>(std::memchr(line, separator, end - line));
    const char* lineEnd = found != nullptr ? found : end;
    const auto length = static_cast<size_t>(lineEnd - line);
    if (!PutBbsLine(line, length)) WriteLine(std::string_view(line, length));
    if (found == nullptr) return;
    line = found + 1;
  }
}

bool BufferedWriter::Flush() {
  if (failed_) return false;
  if (used_ > 0) {
    if (file_.Append(buffer_.get(), used_)) {
      written_ += static_cast<int64_t>(used_);
    } else {
      failed_ = true;
    }
  }
  used_ = 0;
  return !failed_;
}

}  // namespace quill
