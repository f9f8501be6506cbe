/*
 * Turns a message header into labelled text lines and lays them into a framed box of fixed width.
 * BuildHeaderLines fills HeaderLines for the chosen style. ApplyExtendedHeaders then overwrites
 * the to, from and subject lines from extended-header entries at the start of the body and returns
 * where the text begins. HeaderBox places the lines at fixed columns between frame lines, and with
 * no header only the private status line is built.
 */
#include "export/message_formatter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "msgbase/extended_header.h"
#include "msgbase/mbf_single.h"
#include "msgbase/message_status.h"

namespace quill {
namespace {

constexpr size_t kBoxWidth = HeaderBox::kWidth;
constexpr char kDoubleLine = '\xCD';

std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void AppendNumber(std::string& line, int64_t value) {
  std::array<char, 24> digits;
  // Twenty-four bytes hold any int64 with its sign, so to_chars cannot run out of room.
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  line.append(digits.data(), result.ptr);
}

// True when the addressee, without its trailing blanks, is "ALL".
bool IsToEverybody(const MessageHeader& header) {
  std::string_view text = header.toName.View();
  // A field of blanks only gives npos and counts as not addressed to everybody.
  size_t end = text.find_last_not_of(' ');
  return end != std::string_view::npos && text.substr(0, end + 1) == "ALL";
}

// The read date is stored as the number yymmdd and shown as "mm-dd-yy". A
// value with more than six digits (a damaged field) shows its last six.
void AppendReadDate(std::string& line, const MessageHeader& header) {
  int64_t value = DecodeMbfInteger(header.readDate.data());
  // The sign is dropped, so a negative value shows as its magnitude.
  if (value < 0) value = -value;
  std::array<char, 6> yymmdd;
  // Digits are filled from the last, so fewer than six get leading zeros; 123456 gives yymmdd
  // "123456" and shows "34-56-12".
  for (size_t i = yymmdd.size(); i-- > 0;) {
    yymmdd[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  line.append(&yymmdd[2], 2).append("-").append(&yymmdd[4], 2).append("-").append(&yymmdd[0], 2);
}

void BuildReadLine(const MessageHeader& header, std::string& line) {
  line.assign("Read: ");
  if (IsToEverybody(header)) {
    line.append("N/A");
  } else if (header.readTime[0] > ' ') {
    AppendReadDate(line, header);
    line.append(" (").append(AsText(header.readTime)).append(")");
  } else {
    line.append("NO");
  }
}

void BuildStatusLine(const MessageHeader& header, std::string& line) {
  line.assign("Status: ").append(StatusWord(GroupOfStatus(header.status)));
  if (header.echoFlag == 'E') line.append("(Echo)");
}

// The status line of a private message, which every style shows; empty for
// any other message.
void BuildPrivateStatusLine(const MessageHeader& header, std::string& line) {
  if (IsPrivateGroup(GroupOfStatus(header.status))) {
    BuildStatusLine(header, line);
  } else {
    line.clear();
  }
}

// Lays `text` into `line` from the 1-based `column` on, one character for
// one, dropping what would fall beyond the line's end.
void Lay(HeaderBox::Line& line, size_t column, std::string_view text) {
  // column must be from 1 to kBoxWidth; room is the count of places from column to the line's end.
  const size_t room = kBoxWidth - (column - 1);
  // Text is not padded, so the bytes past it keep what the line already held.
  std::memcpy(line.data() + column - 1, text.data(), std::min(text.size(), room));
}

HeaderBox::Line FrameLine(char left, char fill, char right) {
  HeaderBox::Line line;
  line.fill(fill);
  line.front() = left;
  line.back() = right;
  return line;
}

}  // namespace

HeaderStyle HeaderStyleOf(bool longHeader, bool noHeader) {
  if (noHeader) return HeaderStyle::kNone;
  return longHeader ? HeaderStyle::kLong : HeaderStyle::kShort;
}

void BuildHeaderLines(const MessageHeader& header, int32_t conferenceNumber,
                      std::string_view conferenceDisplayName, int32_t highMessageNumber,
                      HeaderStyle style, HeaderLines& lines) {
  // With no header, to, from and subject are cleared so that a text search finds nothing in them;
  // the date, number and conference lines are left untouched.
  if (style == HeaderStyle::kNone) {
    lines.to.clear();
    lines.from.clear();
    lines.subject.clear();
    BuildPrivateStatusLine(header, lines.status);
    return;
  }
  lines.date.assign("Date: ");
  lines.date.append(header.date.View());
  lines.date.append(" (");
  lines.date.append(header.time.View());
  lines.date.append(")");

  lines.number.assign("Number: ");
  AppendNumber(lines.number, DecodeMbfInteger(header.messageNumber.data()));
  lines.number.append(" of ");
  AppendNumber(lines.number, highMessageNumber);
  lines.number.append(" (Refer# ");
  // A reference of 0 or below shows as "NONE".
  int32_t reference = DecodeMbfInteger(header.referenceNumber.data());
  if (reference > 0) {
    AppendNumber(lines.number, reference);
  } else {
    lines.number.append("NONE");
  }
  lines.number.append(")");

  lines.to.assign("  To: ");
  lines.to.append(header.toName.View());
  lines.from.assign("From: ");
  lines.from.append(header.fromName.View());
  lines.subject.assign("Subj: ");
  lines.subject.append(header.subject.View());

  lines.conference.assign("Conf: ").append(conferenceDisplayName).append(" (");
  AppendNumber(lines.conference, conferenceNumber);
  lines.conference.append(")");

  // The short style shows a status only for private messages and has no read or read-type lines.
  if (style != HeaderStyle::kLong) {
    BuildPrivateStatusLine(header, lines.status);
    return;
  }
  BuildReadLine(header, lines.read);
  BuildStatusLine(header, lines.status);
  lines.readType.assign("Read type: QUILLPCB ");
  if (header.replyStatus == 'R') lines.readType.append("/ HAS REPLIES");
}

size_t ApplyExtendedHeaders(std::span<const uint8_t> body, HeaderLines& lines) {
  size_t offset = 0;
  // Entries lie back to back from the start of the body; the loop stops at the first place
  // DecodeFrom rejects, and the returned offset is where the text starts.
  while (auto entry = ExtendedHeader::DecodeFrom(body.data() + offset, body.size() - offset)) {
    std::string* line = nullptr;
    std::string_view label;
    if (entry->IsKind(kExtendedSubject)) {
      line = &lines.subject;
      label = "Subj: ";
    } else if (entry->IsKind(kExtendedTo)) {
      line = &lines.to;
      label = "  To: ";
    } else if (entry->IsKind(kExtendedFrom)) {
      line = &lines.from;
      label = "From: ";
    }
    // Other kinds leave the lines alone but are still skipped past.
    if (line != nullptr) {
      line->assign(label);
      line->append(entry->description.View());
    }
    offset += ExtendedHeader::kEncodedLength;
  }
  return offset;
}

HeaderBox::HeaderBox(const HeaderLines& lines, HeaderStyle style) {
  // With no header, the box has no lines and count_ stays 0.
  if (style == HeaderStyle::kNone) return;
  // The frame lines are built once, on first use.
  static const Line kTop = FrameLine('\xD5', kDoubleLine, '\xB8');
  static const Line kSide = FrameLine('\xB3', ' ', '\xB3');
  static const Line kBottom = FrameLine('\xC0', '\xC4', '\xD9');
  lines_[count_++] = kTop;
  Line* line = &lines_[count_++];
  *line = kSide;
  Lay(*line, 2, lines.date);
  // A later Lay overwrites from its column, so a date reaching column 38 is cut off by the number.
  Lay(*line, 38, lines.number);
  for (const std::string* text : {&lines.to, &lines.from, &lines.subject}) {
    line = &lines_[count_++];
    *line = kSide;
    Lay(*line, 2, *text);
  }
  line = &lines_[count_++];
  *line = kSide;
  if (style == HeaderStyle::kLong) {
    Lay(*line, 2, lines.read);
    Lay(*line, 38, lines.status);
    line = &lines_[count_++];
    *line = kSide;
    Lay(*line, 2, lines.conference);
    Lay(*line, 35, lines.readType);
  } else {
    Lay(*line, 2, lines.conference);
    // A private message shows its status where the long style does.
    if (!lines.status.empty()) Lay(*line, 38, lines.status);
  }
  // A short box has 7 lines and a long one has 8, top and bottom included.
  lines_[count_++] = kBottom;
}

// The line drawn after a message's text, built once and filled with kDoubleLine throughout.
const HeaderBox::Line& TextEndLine() {
  static const HeaderBox::Line kTextEnd = FrameLine(kDoubleLine, kDoubleLine, kDoubleLine);
  return kTextEnd;
}

}  // namespace quill
