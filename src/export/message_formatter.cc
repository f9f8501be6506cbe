#include "export/message_formatter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "msgbase/extended_header.h"
#include "msgbase/mbf_single.h"

namespace quill {
namespace {

constexpr size_t kBoxWidth = 79;
constexpr char kDoubleLine = '\xCD';

std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void AppendNumber(std::string& line, int64_t value) {
  std::array<char, 24> digits;
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  line.append(digits.data(), result.ptr);
}

std::string_view StatusWord(uint8_t status) {
  switch (status) {
    case '*':
    case '+':
    case '~':
    case '`':
      return "RECIEVER ONLY ";
    case ' ':
    case '-':
      return "PUBLIC MESSAGE ";
    case '%':
    case '^':
      return "SENDER PASSWORD MESSAGE ";
    case '!':
    case '#':
    case '$':
      return "GROUP PASSWORD MESSAGE ";
    default:
      return " ";
  }
}

// True when the addressee, without its trailing blanks, is "ALL".
bool IsToEverybody(const MessageHeader& header) {
  std::string_view text = header.toName.View();
  size_t end = text.find_last_not_of(' ');
  return end != std::string_view::npos && text.substr(0, end + 1) == "ALL";
}

// The read date is stored as the number yymmdd and shown as "mm-dd-yy". A
// value with more than six digits (a damaged field) shows its last six.
void AppendReadDate(std::string& line, const MessageHeader& header) {
  int64_t value = DecodeMbfInteger(header.readDate.data());
  if (value < 0) value = -value;
  std::array<char, 6> yymmdd;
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

// Lays `text` into `line` from the 1-based `column` on, one character for
// one, dropping what would fall beyond the line's end.
void Lay(std::array<char, kBoxWidth>& line, size_t column, std::string_view text) {
  const size_t room = kBoxWidth - (column - 1);
  std::memcpy(line.data() + column - 1, text.data(), std::min(text.size(), room));
}

std::array<char, kBoxWidth> FrameLine(char left, char fill, char right) {
  std::array<char, kBoxWidth> line;
  line.fill(fill);
  line.front() = left;
  line.back() = right;
  return line;
}

void WriteBoxLine(BufferedWriter& out, const std::array<char, kBoxWidth>& line) {
  out.WriteLine(std::string_view(line.data(), line.size()));
}

void WriteHeaderBox(BufferedWriter& out, const HeaderLines& lines, HeaderStyle style) {
  static const std::array<char, kBoxWidth> kTop = FrameLine('\xD5', kDoubleLine, '\xB8');
  static const std::array<char, kBoxWidth> kSide = FrameLine('\xB3', ' ', '\xB3');
  static const std::array<char, kBoxWidth> kBottom = FrameLine('\xC0', '\xC4', '\xD9');
  WriteBoxLine(out, kTop);
  std::array<char, kBoxWidth> line = kSide;
  Lay(line, 2, lines.date);
  Lay(line, 38, lines.number);
  WriteBoxLine(out, line);
  for (const std::string* text : {&lines.to, &lines.from, &lines.subject}) {
    line = kSide;
    Lay(line, 2, *text);
    WriteBoxLine(out, line);
  }
  line = kSide;
  if (style == HeaderStyle::kLong) {
    Lay(line, 2, lines.read);
    Lay(line, 38, lines.status);
    WriteBoxLine(out, line);
    line = kSide;
    Lay(line, 2, lines.conference);
    Lay(line, 35, lines.readType);
  } else {
    Lay(line, 2, lines.conference);
  }
  WriteBoxLine(out, line);
  WriteBoxLine(out, kBottom);
}

// The extended header kinds that change a display line, as stored.
FixedText<7> StoredKind(std::string_view kind) {
  FixedText<7> field;
  field.Set(kind);
  return field;
}

}  // namespace

HeaderStyle HeaderStyleOf(bool longHeader, bool noHeader) {
  if (noHeader) return HeaderStyle::kNone;
  return longHeader ? HeaderStyle::kLong : HeaderStyle::kShort;
}

void BuildHeaderLines(const MessageHeader& header, int32_t conferenceNumber,
                      std::string_view conferenceDisplayName, int32_t highMessageNumber,
                      HeaderStyle style, HeaderLines& lines) {
  if (style == HeaderStyle::kNone) {
    lines.to.clear();
    lines.from.clear();
    lines.subject.clear();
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

  if (style != HeaderStyle::kLong) return;
  BuildReadLine(header, lines.read);
  lines.status.assign("Status: ").append(StatusWord(header.status));
  if (header.echoFlag == 'E') lines.status.append("(Echo)");
  lines.readType.assign("Read type: QUILLPCB ");
  if (header.replyStatus == 'R') lines.readType.append("/ HAS REPLIES");
}

size_t ApplyExtendedHeaders(std::span<const uint8_t> body, HeaderLines& lines) {
  static const FixedText<7> kSubject = StoredKind(kExtendedSubject);
  static const FixedText<7> kTo = StoredKind(kExtendedTo);
  static const FixedText<7> kFrom = StoredKind(kExtendedFrom);
  size_t offset = 0;
  while (auto entry = ExtendedHeader::DecodeFrom(body.data() + offset, body.size() - offset)) {
    std::string* line = nullptr;
    std::string_view label;
    if (entry->function == kSubject) {
      line = &lines.subject;
      label = "Subj: ";
    } else if (entry->function == kTo) {
      line = &lines.to;
      label = "  To: ";
    } else if (entry->function == kFrom) {
      line = &lines.from;
      label = "From: ";
    }
    if (line != nullptr) {
      line->assign(label);
      line->append(entry->description.View());
    }
    offset += ExtendedHeader::kEncodedLength;
  }
  return offset;
}

void WriteExportedMessage(BufferedWriter& out, const HeaderLines& lines,
                          std::span<const uint8_t> body, size_t textOffset, HeaderStyle style,
                          char separator) {
  if (style != HeaderStyle::kNone) WriteHeaderBox(out, lines, style);
  std::string_view text = AsText(body);
  if (!text.empty()) out.WriteLines(text.substr(textOffset), separator);
  if (style == HeaderStyle::kNone) {
    static const std::array<char, kBoxWidth> kTextEnd =
        FrameLine(kDoubleLine, kDoubleLine, kDoubleLine);
    WriteBoxLine(out, kTextEnd);
  }
  out.WriteLine("");
}

}  // namespace quill
