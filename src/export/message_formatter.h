// The header of one exported message as the export shows it: its display
// lines (date, number, names, subject, conference...), the values extended
// headers give them, and the framed header box they are laid into.
#ifndef QUILLPCB_EXPORT_MESSAGE_FORMATTER_H_
#define QUILLPCB_EXPORT_MESSAGE_FORMATTER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "msgbase/message_header.h"

namespace quill {

// No header with -NOH (whatever -LONG says), else long with -LONG, else short.
enum class HeaderStyle { kShort, kLong, kNone };
HeaderStyle HeaderStyleOf(bool longHeader, bool noHeader);

// The display lines of one message. The strings keep their storage from one
// message to the next.
struct HeaderLines {
  std::string date;        // "Date: mm-dd-yy (hh:mm)"
  std::string number;      // "Number: n of high (Refer# r)"
  std::string to;          // "  To: " + name
  std::string from;        // "From: " + name
  std::string subject;     // "Subj: " + subject
  std::string conference;  // "Conf: " + display name + " (" + number + ")"
  std::string read;        // long style: "Read: ..."
  // Long style, and a private message in every style: "Status: " + status
  // word; empty otherwise.
  std::string status;
  std::string readType;    // long style: "Read type: QUILLPCB ..."
};

// Fills `lines` from the message header. With HeaderStyle::kNone only the to,
// from and subject lines are set, to empty texts, and the status line of a
// private message (receiver only, password), which every style shows. Message, reference and read
// date numbers are shown as the nearest whole number of their stored value.
void BuildHeaderLines(const MessageHeader& header, int32_t conferenceNumber,
                      std::string_view conferenceDisplayName, int32_t highMessageNumber,
                      HeaderStyle style, HeaderLines& lines);

// Reads the extended headers that open `body` and puts the values of SUBJECT,
// TO and FROM into the subject, to and from lines (a later one of a kind
// replaces an earlier one; other kinds are passed over). An extended header
// counts only when all its 72 bytes lie within the body: the bytes of one cut
// short by the end of the body are text. Returns the 0-based offset at which
// the text starts.
size_t ApplyExtendedHeaders(std::span<const uint8_t> body, HeaderLines& lines);

// The frame lines of the header box, code page 437: a top line, the display
// lines laid at their columns, a bottom line; seven lines in the short style,
// eight in the long one, none with kNone. The short style shows the status
// line of a private message where the long one shows it, at column 38 of the
// line of the conference.
class HeaderBox {
 public:
  static constexpr size_t kWidth = 79;
  using Line = std::array<char, kWidth>;

  HeaderBox(const HeaderLines& lines, HeaderStyle style);

  std::span<const Line> lines() const { return {lines_.data(), count_}; }

 private:
  std::array<Line, 8> lines_;
  size_t count_ = 0;
};

// The double line that ends a message's text when it has no header box.
const HeaderBox::Line& TextEndLine();

inline std::string_view BoxLineText(const HeaderBox::Line& line) {
  return {line.data(), line.size()};
}

}  // namespace quill

#endif  // QUILLPCB_EXPORT_MESSAGE_FORMATTER_H_
