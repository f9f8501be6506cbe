/*
 * Writes one laid-out message: the header box lines, the mark line when there is one, the body
 * split at the separator, an end line when the style has no box, then one empty line.
 */
#include "export/bbs_form_writer.h"

namespace quill {

void BbsFormWriter::Write(const MessageLayout& message) {
  const HeaderBox box(message.lines, message.style);
  for (const HeaderBox::Line& line : box.lines()) out_.WriteLine(BoxLineText(line));
  if (const std::string_view mark = message.markLine(); !mark.empty()) out_.WriteLine(mark);
  if (!message.body.empty()) out_.WriteLines(message.text(), message.separator);
  // Only the box-less style gets this end line after the text.
  if (message.style == HeaderStyle::kNone) out_.WriteLine(BoxLineText(TextEndLine()));
  out_.WriteLine("");
}

}  // namespace quill
