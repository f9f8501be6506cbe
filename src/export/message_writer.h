// The forms of the export's output file, behind one interface: each writes
// laid-out messages (message_layout.h) as its form shows them. The export
// driver chooses the form once, for the whole run.
//
// - The BBS's own form (bbs_form_writer.h): code page 437, CR LF, the header
//   box, the text's bytes as stored, padding included.
// - UTF-8 and ANSI (host_text_writer.h): the same box in UTF-8 with LF, the
//   text as a caller's screen shows it, without its padding; with colour
//   codes left out, or as ANSI colour sequences.
// - HTML (html_writer.h): one document with a contents list, every message
//   an element that can be linked to.
#ifndef QUILLPCB_EXPORT_MESSAGE_WRITER_H_
#define QUILLPCB_EXPORT_MESSAGE_WRITER_H_

#include <memory>

#include "export/message_layout.h"
#include "platform/buffered_writer.h"
#include "run/run_context.h"

namespace quill {

class MessageWriter {
 public:
  virtual ~MessageWriter() = default;

  // Writes one message.
  virtual void Write(const MessageLayout& message) = 0;
  // Writes what follows the last message, for a form that ends its file with
  // something of its own; after it nothing more is written.
  virtual void Finish() {}
};

// The writer of `form`, writing into `out`, which must outlive it.
std::unique_ptr<MessageWriter> MakeMessageWriter(OutputForm form, BufferedWriter& out);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_MESSAGE_WRITER_H_
