// Writes a text file through a memory buffer, so that a file of many short
// lines costs few system calls: the bytes go to the end of the file in
// chunks of kChunkSize. A failed write is remembered; later writes are then
// dropped, so the file holds the bytes before the failure and nothing after.
#ifndef QUILLPCB_PLATFORM_BUFFERED_WRITER_H_
#define QUILLPCB_PLATFORM_BUFFERED_WRITER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quill {

class BufferedWriter {
 public:
  static constexpr size_t kChunkSize = 64 * 1024;

  // Appends to `file`, which must outlive the writer.
  explicit BufferedWriter(File& file);
  // Flushes what is still buffered.
  ~BufferedWriter();
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  void Write(std::string_view bytes);
  // Writes `line` followed by CR LF.
  void WriteLine(std::string_view line);
  // Writes the buffered bytes to the file. False once any write has failed.
  bool Flush();
  bool failed() const { return failed_; }

 private:
  File& file_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_BUFFERED_WRITER_H_
