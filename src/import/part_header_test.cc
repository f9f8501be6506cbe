/*
 * Checks the part header builders against exact field values: the encoded header bytes of a later
 * part of a split text, the missing reference and bare or suffixed subjects of single and first
 * parts, and the order, padding and separator of the extended headers. SplitValues turns every
 * header on with a To name one character longer than a TO header holds; the cases that need
 * headers start from it and switch pieces off.
 */
#include "import/part_header.h"

#include <gtest/gtest.h>

#include <string>

#include "support/record_bytes.h"

namespace quill {
namespace {

using namespace std::string_literals;
using testing::EncodedBytes;

// One past the 60 characters a TO header holds, so the last character spills into TO2.
const std::string kLongTo = std::string(60, 'A') + "B";  // 61 characters

// Every extended header is counted here: SUBJECT, ATTACH, TO and TO2.
MessageValues SplitValues() {
  MessageValues values;
  values.status = '*';
  values.fromName = "SYSOP";
  values.toName = kLongTo;
  values.subject = "A LONG SUBJECT OF THIRTY CHARS";
  values.echo = true;
  values.toHeaders = 2;
  values.subjectHeaders = 1;
  values.attach = true;
  return values;
}

TEST(PartHeaderTest, PartSubjectCarriesTheSuffixOfASplitText) {
  // Part 1 already carries a suffix, since it is the first of several; only part 0, an unsplit
  // text, stays bare.
  EXPECT_EQ(PartSubject("REPORT", 0), "REPORT");
  EXPECT_EQ(PartSubject("REPORT", 1), "REPORT / 1");
  EXPECT_EQ(PartSubject("REPORT", 12), "REPORT / 12");
}

TEST(PartHeaderTest, SecondPartOfASplitTextPointsToTheFirst) {
  // Part 2 with first part 9: messageNumber is copied as given, while the reference is encoded
  // from firstPartNumber.
  MessageHeader header =
      BuildMessageHeader(SplitValues(), 2, PartNumbers{{0x00, 0x00, 0x20, 0x84}, 9}, 3,
                         MessageDateTime{"01-15-97", "12:00"});
  // The 34-character subject with " / 2" is cut to 25, so the stored subject ends before the
  // suffix; the To name likewise keeps 25 of its 61 characters.
  const std::string expected =
      "*"s                 // status
      "\x00\x00\x20\x84"s  // messageNumber 10, as given
      "\x00\x00\x10\x84"s  // referenceNumber 9, the first part
      "\x03"s              // blockCount
      "01-15-97"s
      "12:00"s                      // date, time
      "AAAAAAAAAAAAAAAAAAAAAAAAA"s  // toName, first 25
      "\x00\x00\x00\x00"s           // readDate
      "      "s                     // readTime, replyStatus: blank
      "SYSOP                    "s  // fromName
      "A LONG SUBJECT OF THIRTY "s  // subject with " / 2", first 25
      "            "s               // password: blank
      "\xE1"s
      "E"s                 // activeFlag, echoFlag
      "\x00\x00\x00\x00"s  // reservedBytes
      "\x15"s
      "\x00"s;  // extendedFlags TO|SUBJECT|ATTACH, lastByte
  EXPECT_EQ(EncodedBytes(header), expected);
}

TEST(PartHeaderTest, SingleAndFirstPartsHaveNoReference) {
  MessageValues values;
  values.subject = "NEWS";
  // Neither part has a reference; only the subject differs, padded with spaces to 25 characters.
  const std::pair<int16_t, std::string> parts[] = {{0, "NEWS                     "},
                                                   {1, "NEWS / 1                 "}};
  for (const auto& [partNumber, subject] : parts) {
    // Default values leave echo off and count no extended headers, so the echo flag is blank and
    // the flags byte 0.
    MessageHeader header =
        BuildMessageHeader(values, partNumber, PartNumbers{{0x00, 0x00, 0x00, 0x81}, 1}, 1,
                           MessageDateTime{"12-12-26", "18:30"});
    EXPECT_EQ(header.referenceNumber, (MbfSingle{0, 0, 0, 0})) << partNumber;
    EXPECT_EQ(header.subject.Raw(), subject);
    EXPECT_EQ(header.echoFlag, ' ');
    EXPECT_EQ(header.extendedFlags, 0);
  }
}

TEST(PartHeaderTest, ExtendedHeadersInTheirFixedOrder) {
  // The separator passed in, here CR, ends every header rather than a fixed byte.
  std::vector<ExtendedHeader> headers =
      BuildPartExtendedHeaders(SplitValues(), 2, "REPORT.ZIP (980) REPORT.001", '\r');
  ASSERT_EQ(headers.size(), 4u);
  for (const ExtendedHeader& header : headers) EXPECT_EQ(header.separator, '\r');
  // Function names are padded to seven characters, so "SUBJECT" fills its field exactly while "TO"
  // takes five spaces.
  EXPECT_EQ(headers[0].function.Raw(), "SUBJECT");
  // Descriptions are padded with spaces to 60: the 34-character subject takes 26, the 27-character
  // attach text 33.
  EXPECT_EQ(headers[0].description.Raw(),
            "A LONG SUBJECT OF THIRTY CHARS / 2" + std::string(26, ' '));
  EXPECT_EQ(headers[1].function.Raw(), "ATTACH ");
  EXPECT_EQ(headers[1].description.Raw(), "REPORT.ZIP (980) REPORT.001" + std::string(33, ' '));
  EXPECT_EQ(headers[2].function.Raw(), "TO     ");
  EXPECT_EQ(headers[2].description.Raw(), std::string(60, 'A'));
  EXPECT_EQ(headers[3].function.Raw(), "TO2    ");
  // The 61st character of the To name opens TO2.
  EXPECT_EQ(headers[3].description.Raw(), "B" + std::string(59, ' '));
}

TEST(PartHeaderTest, OnlyCountedHeadersAreBuilt) {
  MessageValues values = SplitValues();
  // A To name of exactly 60 characters with one TO header counted yields just TO; default values
  // yield no header at all.
  values.toName = std::string(60, 'A');
  values.toHeaders = 1;
  values.subjectHeaders = 0;
  values.attach = false;
  std::vector<ExtendedHeader> headers = BuildPartExtendedHeaders(values, 0, "", '\xE3');
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].function.Raw(), "TO     ");
  EXPECT_EQ(headers[0].separator, 0xE3);
  EXPECT_TRUE(BuildPartExtendedHeaders(MessageValues{}, 0, "", '\xE3').empty());
}

}  // namespace
}  // namespace quill
