// Writes a text file through a memory buffer, so that a file of many short
// lines costs few system calls: the bytes go to the end of the file in
// chunks of kChunkSize. A failed write is remembered; later writes are then
// dropped, so the file holds the bytes before the failure and nothing after.
//
// The text is code page 437 and goes to the file as it is, lines ending with
// CR LF (the BBS's own form); or, in the host's form, as UTF-8 with lines
// ending with LF, for reading on the host.
#ifndef QUILLPCB_PLATFORM_BUFFERED_WRITER_H_
#define QUILLPCB_PLATFORM_BUFFERED_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quill {

enum class TextForm { kBbs, kHostUtf8 };

class BufferedWriter {
 public:
  static constexpr size_t kChunkSize = 256 * 1024;

  // Appends to `file`, which must outlive the writer.
  explicit BufferedWriter(File& file, TextForm form = TextForm::kBbs);
  // Flushes what is still buffered.
  ~BufferedWriter();
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  // Writes code page 437 bytes (in the host's form: as UTF-8, a tab kept as
  // a tab, every other byte as the character code page 437 shows for it).
  void Write(std::string_view bytes);
  // Writes `line` followed by the line end of the form.
  void WriteLine(std::string_view line);
  // Writes each piece of `text` between the bytes `separator` as a line:
  // the same as WriteLine for every piece, the last one included.
  void WriteLines(std::string_view text, char separator);
  // Writes the buffered bytes to the file. False once any write has failed.
  bool Flush();
  bool failed() const { return failed_; }
  // Bytes given to the writer so far, and those of them the file has taken.
  int64_t bytesGiven() const { return written_ + static_cast<int64_t>(used_); }
  int64_t bytesWritten() const { return written_; }

 private:
  void WriteBytes(std::string_view bytes);
  // Puts a line with its CR LF into the chunk when the form is the BBS's and
  // it fits; false (nothing written) otherwise.
  bool PutBbsLine(const char* line, size_t length);

  File& file_;
  TextForm form_;
  std::unique_ptr<char[]> buffer_;  // kChunkSize bytes, the first used_ of them written to
  size_t used_ = 0;
  std::string converted_;
  int64_t written_ = 0;
  bool failed_ = false;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_BUFFERED_WRITER_H_
