#include "export/bbs_form_writer.h"

namespace quill {

void BbsFormWriter::Write(const MessageLayout& message) {
  for (const HeaderBox::Line& line : HeaderBox(message.lines, message.style).lines()) {
    out_.WriteLine(BoxLineText(line));
  }
  if (!message.body.empty()) out_.WriteLines(message.text(), message.separator);
  if (message.style == HeaderStyle::kNone) out_.WriteLine(BoxLineText(TextEndLine()));
  out_.WriteLine("");
}

}  // namespace quill
