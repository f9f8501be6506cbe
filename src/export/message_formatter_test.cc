/*
 * Tests the header lines, the reading of extended headers and the finished bytes of one exported
 * message. Some checks call BuildHeaderLines and ApplyExtendedHeaders directly; others go through
 * Format, which lays the message out with LayOutMessage, writes it with BbsFormWriter to a
 * temporary host file and reads the file back. RawHeader builds the 128 header bytes field by
 * field and Extended builds 72-byte extended headers. Fit, Side and Lines build the expected
 * output, so each expectation is a byte-exact picture of the file.
 */
#include "export/message_formatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/bbs_form_writer.h"
#include "export/message_filter.h"
#include "export/message_layout.h"
#include "sample/host_files.h"
#include "support/test_host.h"

namespace quill {
namespace {

using testing::TestHost;

// Each frame line is 79 bytes, the HeaderBox::kWidth: a corner byte, 77 fill bytes and a corner
// byte.
const std::string kTop = "\xD5" + std::string(77, '\xCD') + "\xB8";
const std::string kBottom = "\xC0" + std::string(77, '\xC4') + "\xD9";
// The line that ends the text when the style is kNone, written in place of a header box.
const std::string kDoubleLine(79, '\xCD');

// `text` padded with blanks to `width`.
std::string Fit(const std::string& text, size_t width) {
  // The failure message names the text that is wider than its field.
  EXPECT_LE(text.size(), width) << text;
  return text + std::string(width - text.size(), ' ');
}

// A box line with one text from column 2 on.
std::string Side(const std::string& text) { return "\xB3" + Fit(text, 77) + "\xB3"; }
// A box line with texts from column 2 and from column `second_column` on.
std::string Side(const std::string& first, size_t second_column, const std::string& second) {
  // Columns are 1-based and column 1 is the frame, so the first text fills columns 2 to
  // second_column-1, which is second_column-2 bytes; the second fills up to column 78. With 38
  // that gives 36 + 41 = 77 bytes between the frames.
  return "\xB3" + Fit(first, second_column - 2) + Fit(second, 79 - second_column) + "\xB3";
}

// Every line ends with CR LF, the last one included, so a trailing "" in the list stands for a
// final empty line.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The 128 bytes of a message header, laid out field by field at the offsets
// of the message base format.
struct RawHeader {
  // The header starts all zero, so a field that is not Put stays zero; the reference number is
  // then zero, which the box shows as "Refer# NONE".
  std::string bytes = std::string(128, '\0');

  RawHeader() {
    Put(0, " ");                                 // status
    Put(1, std::string("\x00\x00\x48\x87", 4));  // message number 100
    Put(9, "\x02");                              // block count
    Put(10, "03-15-96");                         // date
    Put(18, "14:05");                            // time
    Put(23, Fit("JOHN DOE", 25));                // to
    Put(58, Fit("MARY JO", 25));                 // from
    Put(83, Fit("HELLO", 25));                   // subject
    Put(120, "\xE1");                            // active
    Put(121, " ");                               // echo
  }
  // Returns *this so that fields can be chained; the replacement has the field's own length, so
  // the 128-byte size stays the same while offset plus length is at most 128.
  RawHeader& Put(size_t offset, const std::string& field) {
    bytes.replace(offset, field.size(), field);
    return *this;
  }
  MessageHeader Decode() const {
    return *MessageHeader::DecodeFrom(reinterpret_cast<const uint8_t*>(bytes.data()), 128);
  }
};

// 72 bytes of an extended header of `kind` holding `value`.
std::string Extended(const std::string& kind, const std::string& value) {
  // Layout of the 72 bytes: 2 leading bytes, the kind padded to 7, a colon, the value padded to
  // 60, a status byte at offset 70 ('N' here), and a final 0xE3.
  return "\xFF\x40" + Fit(kind, 7) + ":" + Fit(value, 60) + "N\xE3";
}

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Formats one message the way the export does, on a board whose line
// separator is `separator`, and returns the output bytes.
std::string Format(const RawHeader& raw, const std::string& body, HeaderStyle style,
                   const std::string& conference_name = "SUPPORT", int32_t high = 120,
                   char separator = '\xE3') {
  // The inner block ends the writer and the file before ReadHostFile reads the path back.
  TempDir dir;
  TestHost test;
  std::string path = dir.Join("out.txt");
  {
    std::unique_ptr<File> file = OpenedOrNull(test.host.files.Open(path, OpenMode::kWriteTruncate));
    BufferedWriter out(*file);
    MessageLayout layout;
    // The ConferencePlace is number 3, named conference_name, with messages 1 to high; 100 is the
    // index number of the message.
    LayOutMessage(100, raw.Decode(), Bytes(body), {3, conference_name, 1, high}, style, separator,
                  layout);
    BbsFormWriter(out).Write(layout);
  }
  return ReadHostFile(path);
}

// The body is two lines, each ended by a separator, followed by 118 blanks of block padding, which
// form a line of their own. To, from and subject keep the trailing blanks of their 25-byte fields.
// With a box, the text ends with one blank line and no double line.
TEST(MessageFormatterTest, ShortBoxAndTextLines) {
  std::string body = "FIRST\xE3SECOND\xE3" + std::string(118, ' ');
  EXPECT_EQ(Format(RawHeader(), body, HeaderStyle::kShort),
            Lines({kTop, Side("Date: 03-15-96 (14:05)", 38, "Number: 100 of 120 (Refer# NONE)"),
                   Side("  To: " + Fit("JOHN DOE", 25)), Side("From: " + Fit("MARY JO", 25)),
                   Side("Subj: " + Fit("HELLO", 25)), Side("Conf: SUPPORT (3)"), kBottom, "FIRST",
                   "SECOND", std::string(118, ' '), ""}));
}

// A "foreign" board ends lines with CR; 0xE3 is a letter there.
TEST(MessageFormatterTest, ForeignBoardSplitsTextAtCarriageReturn) {
  // With CR as the separator, 0xE3 stays inside "SEC\xE3ND"; kNone writes no box and ends with the
  // double line and a blank line.
  std::string body = "FIRST\rSEC\xE3ND\r" + std::string(116, ' ');
  EXPECT_EQ(Format(RawHeader(), body, HeaderStyle::kNone, "SUPPORT", 120, '\r'),
            Lines({"FIRST", "SEC\xE3ND", std::string(116, ' '), kDoubleLine, ""}));
}

TEST(MessageFormatterTest, LongBoxWithEveryLineAtItsLimit) {
  RawHeader raw;
  // Status '~' with echo 'E' gives "RECIEVER ONLY (Echo)". The read date stored as 050317 and read
  // time 14:22 show as "03-17-05 (14:22)".
  raw.Put(0, "~")
      .Put(1, std::string("\x38\xB4\x16\x95", 4))   // message number 1234567
      .Put(5, std::string("\x00\x24\x74\x94", 4))   // reference 1000000
      .Put(48, std::string("\x00\x8D\x44\x90", 4))  // read date 050317
      .Put(52, "14:22")
      .Put(57, "R")
      .Put(121, "E");
  // The subject exactly fills the 60-byte value field, so "Subj: " plus 60 bytes (66 bytes) still
  // fits between the frames.
  std::string subject60 = "A SUBJECT OF SIXTY CHARACTERS, WHICH FILLS THE EXTENDED FIEL";
  ASSERT_EQ(subject60.size(), 60u);
  std::string body = Extended("SUBJECT", subject60) + "TEXT\xE3";
  std::string conference = "A CONFERENCE NAME OF THIRTY-TWO";
  // "Number: 1234567 of 7654321 (Refer# 1000000)" is 43 characters: laid at
  // column 38 it covers the right frame and loses its closing parenthesis.
  std::string number_line =
      "\xB3" + Fit("Date: 03-15-96 (14:05)", 36) + "Number: 1234567 of 7654321 (Refer# 1000000";
  // The conference line is cut under the read type line at column 35.
  std::string conference_line = "\xB3" + std::string("Conf: A CONFERENCE NAME OF THIRTY") +
                                Fit("Read type: QUILLPCB / HAS REPLIES", 44) + "\xB3";
  EXPECT_EQ(Format(raw, body, HeaderStyle::kLong, conference, 7654321),
            Lines({kTop, number_line, Side("  To: " + Fit("JOHN DOE", 25)),
                   Side("From: " + Fit("MARY JO", 25)), Side("Subj: " + subject60),
                   Side("Read: 03-17-05 (14:22)", 38, "Status: RECIEVER ONLY (Echo)"),
                   conference_line, kBottom, "TEXT", "", ""}));
}

// Only an addressee that is exactly "ALL" gives "Read: N/A", even with a read time set; "ALL X"
// does not. The fourth case shows the five stored read-time bytes copied as they are, nul bytes
// included. An unknown status 'X' leaves the status word empty. Every status line ends with either
// a blank or " (Echo)".
TEST(MessageFormatterTest, ReadLineAndStatusWords) {
  struct Case {
    std::string to;
    std::string read_time;
    char status;
    char echo;
    std::string read;
    std::string status_line;
  };
  const Case cases[] = {
      {"ALL", "14:22", ' ', ' ', "Read: N/A", "Status: PUBLIC MESSAGE "},
      {"SOMEONE", std::string(5, '\0'), '-', 'E', "Read: NO", "Status: PUBLIC MESSAGE (Echo)"},
      {"SOMEONE", " 1:00", '*', ' ', "Read: NO", "Status: RECIEVER ONLY "},
      {"ALL X", "\xA0", '`', ' ', std::string("Read: 00-00-00 (\xA0\0\0\0\0)", 22),
       "Status: RECIEVER ONLY "},
      {"SOMEONE", "", '%', ' ', "Read: NO", "Status: SENDER PASSWORD MESSAGE "},
      {"SOMEONE", "", '$', ' ', "Read: NO", "Status: GROUP PASSWORD MESSAGE "},
      {"SOMEONE", "", 'X', 'E', "Read: NO", "Status:  (Echo)"},
  };
  for (const Case& c : cases) {
    RawHeader raw;
    raw.Put(23, Fit(c.to, 25)).Put(52, c.read_time).Put(0, std::string(1, c.status));
    raw.Put(121, std::string(1, c.echo));
    HeaderLines lines;
    BuildHeaderLines(raw.Decode(), 1, "MAIN", 5, HeaderStyle::kLong, lines);
    EXPECT_EQ(lines.read, c.read) << c.to;
    EXPECT_EQ(lines.status, c.status_line) << c.status;
  }
}

// 1234567 has seven digits, and only its last six, 234567, are used: they are read as yy mm dd and
// shown as mm-dd-yy, giving 45-67-23 with no calendar check.
TEST(MessageFormatterTest, ReadDateWithMoreThanSixDigitsShowsItsLastSix) {
  RawHeader raw;
  raw.Put(48, std::string("\x38\xB4\x16\x95", 4)).Put(52, "10:00");  // 1234567
  HeaderLines lines;
  BuildHeaderLines(raw.Decode(), 1, "MAIN", 5, HeaderStyle::kLong, lines);
  EXPECT_EQ(lines.read, "Read: 45-67-23 (10:00)");
}

// The one FROM extended header moves the text start to 72, and kNone output shows none of its
// value.
TEST(MessageFormatterTest, NoHeaderWritesTextDoubleLineAndBlankLine) {
  std::string body = Extended("FROM", "A VERY LONG SENDER NAME") + "LINE\xE3" + "   ";
  HeaderLines lines;
  size_t text_offset = ApplyExtendedHeaders(Bytes(body), lines);
  EXPECT_EQ(text_offset, 72u);
  EXPECT_EQ(Format(RawHeader(), body, HeaderStyle::kNone), Lines({"LINE", "   ", kDoubleLine, ""}));

  // BuildHeaderLines with kNone resets to, from and subject to empty, wiping the from line that
  // the first ApplyExtendedHeaders call set; the second call sets it again.
  BuildHeaderLines(RawHeader().Decode(), 1, "MAIN", 5, HeaderStyle::kNone, lines);
  EXPECT_EQ(lines.to, "");
  EXPECT_EQ(lines.subject, "");
  ApplyExtendedHeaders(Bytes(body), lines);
  // Extended values keep their 60-byte padding: "From: " plus 60 bytes makes 66.
  EXPECT_EQ(lines.from, Fit("From: A VERY LONG SENDER NAME", 66));
  EXPECT_EQ(lines.to, "");
}

// Five extended headers take 360 bytes. ATTACH and TO2 are passed over, the second SUBJECT
// replaces the first, and the from line keeps the header's 25-byte field because no FROM header is
// present.
TEST(MessageFormatterTest, ExtendedHeadersSetToFromAndSubjectAndAreNotText) {
  std::string body = Extended("SUBJECT", "FIRST SUBJECT") + Extended("ATTACH", "FILE.ZIP") +
                     Extended("TO", "A LONG ADDRESSEE") + Extended("TO2", "CONTINUED") +
                     Extended("SUBJECT", "SECOND SUBJECT") + "X\xE3";
  HeaderLines lines;
  BuildHeaderLines(RawHeader().Decode(), 1, "MAIN", 5, HeaderStyle::kShort, lines);
  EXPECT_EQ(ApplyExtendedHeaders(Bytes(body), lines), 5u * 72u);
  EXPECT_EQ(lines.subject, Fit("Subj: SECOND SUBJECT", 66));
  EXPECT_EQ(lines.to, Fit("  To: A LONG ADDRESSEE", 66));
  EXPECT_EQ(lines.from, "From: " + Fit("MARY JO", 25));
}

TEST(MessageFormatterTest, KindsNotShownArePassedOverWhereverTheyStand) {
  // Kinds the export does not show, before, between and after those it
  // shows, one of them marked read ("R" in its status byte).
  std::string origin = Extended("ORIGIN", "1:234/5 SOMEWHERE");
  // Offset 70 is the status byte that Extended fills with 'N'; even marked 'R', the header still
  // counts as an extended header and not as text.
  origin[70] = 'R';
  const std::string body = Extended("TO2", "SECOND HALF OF TO") + Extended("SUBJECT", "REAL") +
                           Extended("FROM2", "SECOND HALF OF FROM") +
                           Extended("LIST", "MAILING LIST") + Extended("ROUTE", "ROUTED VIA X") +
                           origin + Extended("FROM", "LONG SENDER") + Extended("PACKOUT", "") +
                           "TEXT\xE3  ";
  HeaderLines lines;
  BuildHeaderLines(RawHeader().Decode(), 1, "MAIN", 5, HeaderStyle::kShort, lines);
  // All eight count as extended headers, but TO2 and FROM2 do not change the to and from lines.
  EXPECT_EQ(ApplyExtendedHeaders(Bytes(body), lines), 8u * 72u);
  EXPECT_EQ(lines.subject, Fit("Subj: REAL", 66));
  EXPECT_EQ(lines.from, Fit("From: LONG SENDER", 66));
  EXPECT_EQ(lines.to, "  To: " + Fit("JOHN DOE", 25));
  EXPECT_EQ(Format(RawHeader(), body, HeaderStyle::kNone), Lines({"TEXT", "  ", kDoubleLine, ""}));
  // Their values are not text: the text filter does not find them.
  for (const char* word : {"SECOND HALF", "MAILING", "ROUTED", "SOMEWHERE"}) {
    // The filter is given the text offset 8 * 72, so the values of the passed-over headers are not
    // searched as text.
    EXPECT_FALSE(MatchesTextFilter(word, lines, Bytes(body), 8 * 72, '\xE3')) << word;
  }
  EXPECT_TRUE(MatchesTextFilter("TEXT", lines, Bytes(body), 8 * 72, '\xE3'));
}

TEST(MessageFormatterTest, TextLines) {
  std::string header = Extended("TO", "SOMEBODY");
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> text_lines;
  };
  // An empty body gives no text line, but a body filled by two whole extended headers gives one
  // empty line. Control bytes and high bytes pass through unchanged. A partial header after a
  // whole one is text from its first byte.
  const Case cases[] = {
      {"empty body", "", {}},
      {"leading separator",
       "\xE3"
       "A\xE3\xE3"
       "B\xE3",
       {"", "A", "", "B", ""}},
      {"no separator", "WHOLE TEXT  ", {"WHOLE TEXT  "}},
      {"bytes kept as stored", "\x01\x80\xFF \xE3\xE3  ", {"\x01\x80\xFF ", "", "  "}},
      {"extended headers fill the body", header + header, {""}},
      // An extended header cut short by the end of the body is text.
      {"extended header cut short", header.substr(0, 40), {header.substr(0, 40)}},
      {"extended header, then a cut one", header + header.substr(0, 10), {header.substr(0, 10)}},
  };
  // The kNone style ends every message with the double line and a blank line, so each expected
  // list gets them appended.
  for (const Case& c : cases) {
    std::vector<std::string> expected = c.text_lines;
    expected.push_back(kDoubleLine);
    expected.push_back("");
    EXPECT_EQ(Format(RawHeader(), c.body, HeaderStyle::kNone), Lines(expected)) << c.name;
  }
}

// Seven box lines of 79 bytes plus CR LF make 81 bytes each, and the blank line adds 2; an empty
// body writes no text line.
TEST(MessageFormatterTest, EmptyBodyShortStyleIsSevenBoxLinesAndOneBlank) {
  std::string output = Format(RawHeader(), "", HeaderStyle::kShort);
  EXPECT_EQ(output.size(), 7u * 81u + 2u);
  // The last 83 bytes are the bottom frame line, its CR LF and the blank line.
  EXPECT_EQ(output.substr(output.size() - 2 - 81), kBottom + "\r\n\r\n");
}

}  // namespace
}  // namespace quill
