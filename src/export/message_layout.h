// One message laid out for the export, once, whatever form the output takes:
// its header fields (display lines and numbers), where it stands (the
// conference), and its text. The text's lines come from ForEachTextLine and
// their colour runs from ColourCodeReader (msgbase), for the forms that show
// them; each form (message_writer.h) writes what it needs of the layout.
#ifndef QUILLPCB_EXPORT_MESSAGE_LAYOUT_H_
#define QUILLPCB_EXPORT_MESSAGE_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "export/message_formatter.h"
#include "msgbase/message_header.h"

namespace quill {

// The conference a message is exported from.
struct ConferencePlace {
  int32_t number = 0;
  std::string_view displayName;
  int32_t lowMessageNumber = 0;
  int32_t highMessageNumber = 0;
};

struct MessageLayout {
  ConferencePlace conference;
  int32_t number = 0;        // the number the message is filed under in the index
  int32_t storedNumber = 0;  // the number its header holds (the same in a sound base)
  int32_t reference = 0;     // the number of the message it answers; none when 0 or less
  HeaderStyle style = HeaderStyle::kShort;
  // The status words of a private message (receiver only, a password
  // message) without their trailing blank, "RECIEVER ONLY"; empty for any
  // other. Every form marks such a message with them.
  std::string_view privateMark;
  HeaderLines lines;  // keep their storage from one message to the next
  std::span<const uint8_t> body;
  size_t textOffset = 0;    // where the text starts in the body, past the extended headers
  char separator = '\xE3';  // the byte that ends each line of the text

  // Without a header box (HeaderStyle::kNone), the line that marks a private
  // message above its text, its status line without the trailing blank
  // ("Status: RECIEVER ONLY"); empty otherwise.
  std::string_view markLine() const {
    if (style != HeaderStyle::kNone || privateMark.empty()) return {};
    std::string_view line = lines.status;
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

  // The text as stored: its lines and the padding of its last block.
  std::string_view text() const {
    return std::string_view(reinterpret_cast<const char*>(body.data()), body.size())
        .substr(textOffset);
  }
};

// Lays out message `number` of `conference`, its `header` and `body` (the
// text blocks after the header), with the header `style` and the line
// `separator` of the board, into `layout`. `body` must outlive the layout's
// use.
void LayOutMessage(int32_t number, const MessageHeader& header, std::span<const uint8_t> body,
                   const ConferencePlace& conference, HeaderStyle style, char separator,
                   MessageLayout& layout);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_MESSAGE_LAYOUT_H_
