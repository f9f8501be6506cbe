/*
 * Fills a MessageLayout for one message: the numbers its MBF header fields hold, its private mark
 * from the status group, and its display lines, with the extended headers that open the body
 * applied over the lines BuildHeaderLines made.
 */
#include "export/message_layout.h"

#include "msgbase/mbf_single.h"
#include "msgbase/message_status.h"

namespace quill {

void LayOutMessage(int32_t number, const MessageHeader& header, std::span<const uint8_t> body,
                   const ConferencePlace& conference, HeaderStyle style, char separator,
                   MessageLayout& layout) {
  layout.conference = conference;
  layout.number = number;
  layout.storedNumber = DecodeMbfInteger(header.messageNumber.data());
  layout.reference = DecodeMbfInteger(header.referenceNumber.data());
  layout.style = style;
  const StatusGroup group = GroupOfStatus(header.status);
  layout.privateMark = IsPrivateGroup(group) ? StatusWord(group) : std::string_view();
  // The status word ends in a blank, as in "RECIEVER ONLY "; dropping it gives the mark that the
  // forms print.
  if (!layout.privateMark.empty()) layout.privateMark.remove_suffix(1);
  layout.body = body;
  layout.separator = separator;
  BuildHeaderLines(header, conference.number, conference.displayName, conference.highMessageNumber,
                   style, layout.lines);
  // This call must follow BuildHeaderLines, which sets the to, from and subject lines in every
  // style and would otherwise undo the extended values.
  layout.textOffset = ApplyExtendedHeaders(body, layout.lines);
}

}  // namespace quill
