// The export's own form, the BBS's: every line in code page 437 ending with
// CR LF; the header box (short, long or none), the text split at the line
// separator with its bytes as stored (the bytes after the last separator,
// the padding of the last block, form the last line), the double line after
// the text without a header box, and one empty line.
#ifndef QUILLPCB_EXPORT_BBS_FORM_WRITER_H_
#define QUILLPCB_EXPORT_BBS_FORM_WRITER_H_

#include "export/message_writer.h"

namespace quill {

class BbsFormWriter : public MessageWriter {
 public:
  explicit BbsFormWriter(BufferedWriter& out) : out_(out) {}

  // A body without any separator is written as one line; an empty body
  // writes no text line.
  void Write(const MessageLayout& message) override;

 private:
  BufferedWriter& out_;
};

}  // namespace quill

#endif  // QUILLPCB_EXPORT_BBS_FORM_WRITER_H_
