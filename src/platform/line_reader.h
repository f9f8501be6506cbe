// Reads a text file line by line, the way the BBS's text files are read:
// a line ends at CR LF or at a lone LF (files written on the host), and the
// line break is not part of the line; a lone CR stays in the line. A last
// line without a line break is a line too; an end-of-file mark (0x1A) at the
// very end of the file is not.
#ifndef QUILLPCB_PLATFORM_LINE_READER_H_
#define QUILLPCB_PLATFORM_LINE_READER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quill {

class LineReader {
 public:
  explicit LineReader(File& file);

  // Reads the next line into `line`. False at the end of the file or on a
  // read error (see failed()).
  bool ReadLine(std::string* line);
  // True once no further line can be read.
  bool AtEnd();
  // True when the file holds no byte at all, or cannot be read.
  bool HoldsNoByte();
  bool failed() const { return failed_; }

 private:
  bool Fill();

  File& file_;
  std::vector<char> buffer_;
  size_t start_ = 0;
  size_t end_ = 0;
  int64_t offset_ = 0;
  bool eof_ = false;
  bool failed_ = false;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_LINE_READER_H_
