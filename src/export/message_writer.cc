/*
 * Maps the run's OutputForm to one of the MessageWriter implementations, each writing into the
 * caller's BufferedWriter.
 */
#include "export/message_writer.h"

#include "export/bbs_form_writer.h"
#include "export/host_text_writer.h"
#include "export/html_writer.h"

namespace quill {

std::unique_ptr<MessageWriter> MakeMessageWriter(OutputForm form, BufferedWriter& out) {
  switch (form) {
    case OutputForm::kUtf8:
      return std::make_unique<Utf8TextWriter>(out);
    case OutputForm::kAnsi:
      return std::make_unique<AnsiTextWriter>(out);
    case OutputForm::kHtml:
      return std::make_unique<HtmlWriter>(out);
    // kBbs, and any value outside the enum, falls through to the BBS's own form.
    case OutputForm::kBbs:
      break;
  }
  return std::make_unique<BbsFormWriter>(out);
}

}  // namespace quill
