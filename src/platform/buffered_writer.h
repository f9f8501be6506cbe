// Writes a text file through a memory buffer, so that a file of many short
// lines costs few system calls: the bytes go to the end of the file in
// chunks of kChunkSize. A failed write is remembered; later writes are then
// dropped, so the file holds the bytes before the failure and nothing after.
//
// Bytes go to the file as they are given, lines of WriteLine and WriteLines
// ending with CR LF (the BBS's own form), or each through a ByteMap
// (WriteMapped), such as code page 437 text as UTF-8 for the host.
#ifndef QUILLPCB_PLATFORM_BUFFERED_WRITER_H_
#define QUILLPCB_PLATFORM_BUFFERED_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_map.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace quill {

class BufferedWriter {
 public:
  static constexpr size_t kChunkSize = 256 * 1024;

  // Appends to `file`, which must outlive the writer.
  explicit BufferedWriter(File& file);
  // Flushes what is still buffered.
  ~BufferedWriter();
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  // Writes `bytes` as they are.
  void Write(std::string_view bytes);
  // Writes `line` followed by CR LF.
  void WriteLine(std::string_view line);
  // Writes each piece of `text` between the bytes `separator` as a line:
  // the same as WriteLine for every piece, the last one included.
  void WriteLines(std::string_view text, char separator);
  // Writes every byte of `text` as `map` gives it.
  void WriteMapped(std::string_view text, const ByteMap& map);
  // Writes the buffered bytes to the file. False once any write has failed.
  bool Flush();
  bool failed() const { return !status_.ok(); }
  // Ok, or the failure of the write that failed.
  const Status& status() const { return status_; }
  // Bytes given to the writer so far, and those of them the file has taken.
  int64_t bytesGiven() const { return written_ + static_cast<int64_t>(used_); }
  int64_t bytesWritten() const { return written_; }

 private:
  // Puts a line with its CR LF into the chunk when it fits; false (nothing
  // written) otherwise.
  bool PutLine(const char* line, size_t length);

  File& file_;
  std::unique_ptr<char[]> buffer_;  // kChunkSize bytes, the first used_ of them written to
  size_t used_ = 0;
  int64_t written_ = 0;
  Status status_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_BUFFERED_WRITER_H_
