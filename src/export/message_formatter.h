// Turns one stored message into lines of the export's output file: a framed
// header box (short, long or none), the text split at the BBS's line
// separator, and a closing blank line. Lines end with CR LF; bytes are
// written as stored, without code-page conversion or trimming.
#ifndef QUILLPCB_EXPORT_MESSAGE_FORMATTER_H_
#define QUILLPCB_EXPORT_MESSAGE_FORMATTER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "msgbase/message_header.h"
#include "platform/buffered_writer.h"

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
  std::string status;      // long style: "Status: " + status word
  std::string readType;    // long style: "Read type: QUILLPCB ..."
};

// Fills `lines` from the message header. With HeaderStyle::kNone only the to,
// from and subject lines are set, to empty texts. Message, reference and read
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

// Writes one message: the header box (unless kNone), the text from
// `textOffset` on, split into lines at every `separator`, the board's line
// separator (the bytes after the last separator, the padding of the last
// block, form the last line), the double line after the text with kNone, and
// one empty line. A body without any separator is written as one line; an
// empty body writes no text line.
void WriteExportedMessage(BufferedWriter& out, const HeaderLines& lines,
                          std::span<const uint8_t> body, size_t textOffset, HeaderStyle style,
                          char separator);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_MESSAGE_FORMATTER_H_
