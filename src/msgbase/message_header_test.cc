/*
 * Checks that MessageHeader writes and reads each field at its fixed offset in the 128-byte block,
 * and that a decode then encode gives back the stored bytes unchanged. kFullHeader is built from
 * one string literal per field in offset order, so the expected bytes can be read field by field.
 * The encode test and the decode test share it, which makes them checks of each other.
 */
#include "msgbase/message_header.h"

#include <gtest/gtest.h>

#include <string>

#include "msgbase/mbf_number.h"
#include "support/record_bytes.h"

namespace quill {
namespace {

using namespace std::string_literals;
using testing::BytesOf;
using testing::EncodedBytes;

// A header with every field set, as the format lays it out.
const std::string kFullHeader =
    "~"s                               // status
    "\x00\xE4\x40\x8E"s                // messageNumber 12345
    "\x00\x00\x48\x87"s                // referenceNumber 100
    "\x03"s                            // blockCount
    "04-05-24"s                        // date
    "13:07"s                           // time
    "SYSOP                    "s       // toName
    "\x00\x00\x00\x81"s                // readDate 1
    "14:30"s                           // readTime
    "R"s                               // replyStatus
    "JOHN DOE                 "s       // fromName
    "A SUBJECT OF 26 CHARACTER"s       // subject, cut to 25
    "SECRET\x00\x00\x00\x00\x00\x00"s  // password
    "\xE1"s                            // activeFlag
    "E"s                               // echoFlag
    "\x00\x00\x00\x00"s                // reservedBytes
    "\x15"s                            // extendedFlags: TO, SUBJECT, ATTACH
    "\x00"s;                           // lastByte

TEST(MessageHeaderTest, EncodesEveryFieldAtItsOffset) {
  // The size is checked first, so a miscounted literal fails here rather than as a confusing byte
  // mismatch below.
  ASSERT_EQ(kFullHeader.size(), MessageHeader::kEncodedLength);
  // The active flag, reserved bytes and lastByte keep their defaults (0xE1 and zeros), which is
  // what kFullHeader expects for them.
  MessageHeader header;
  header.status = '~';
  ASSERT_TRUE(SetMbfNumber(header.messageNumber, 12345));
  ASSERT_TRUE(SetMbfNumber(header.referenceNumber, 100));
  header.blockCount = 3;
  header.date.Set("04-05-24");
  header.time.Set("13:07");
  header.toName.Set("SYSOP");
  // A readDate of 1 is stored as 00 00 00 81: exponent byte 0x81 and a zero mantissa.
  ASSERT_TRUE(SetMbfNumber(header.readDate, 1));
  header.readTime = {'1', '4', ':', '3', '0'};
  header.replyStatus = 'R';
  header.fromName.Set("JOHN DOE");
  // The text has 26 characters, but the expected bytes hold only the first 25, so Set must cut to
  // the field's width.
  header.subject.Set("A SUBJECT OF 26 CHARACTERS");
  // Only six of the twelve bytes are given; the other six are value-initialized to zero, matching
  // the six zero bytes expected.
  header.password = {'S', 'E', 'C', 'R', 'E', 'T'};
  header.echoFlag = 'E';
  // 0x01 | 0x04 | 0x10 gives 0x15, the byte kFullHeader holds at offset 126.
  header.extendedFlags = kExtendedFlagTo | kExtendedFlagSubject | kExtendedFlagAttach;
  EXPECT_EQ(EncodedBytes(header), kFullHeader);
}

TEST(MessageHeaderTest, DefaultHoldsBlanksZerosAndTheActiveFlag) {
  // The pieces add up to 1 + 9 + 38 + 10 + 50 + 12 + 2 + 6 = 128 bytes, one run for each stretch
  // of fields that share a default.
  const std::string expected = " "s                     // status
                               + std::string(9, '\0')   // numbers and blockCount
                               + std::string(38, ' ')   // date, time, toName
                               + std::string(10, '\0')  // readDate, readTime, replyStatus
                               + std::string(50, ' ')   // fromName, subject
                               + std::string(12, '\0')  // password
                               + "\xE1 "s               // activeFlag, echoFlag
                               + std::string(6, '\0');  // reservedBytes, flags, lastByte
  EXPECT_EQ(EncodedBytes(MessageHeader{}), expected);
}

TEST(MessageHeaderTest, DecodesFieldsAtTheirOffsets) {
  auto header = MessageHeader::DecodeFrom(BytesOf(kFullHeader), kFullHeader.size());
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->status, '~');
  EXPECT_EQ(MbfNumber(header->messageNumber), 12345);
  EXPECT_EQ(MbfNumber(header->referenceNumber), 100);
  EXPECT_EQ(header->blockCount, 3);
  EXPECT_EQ(header->date.Raw(), "04-05-24");
  EXPECT_EQ(header->time.Raw(), "13:07");
  // Raw gives the stored bytes, so names keep their trailing blanks.
  EXPECT_EQ(header->toName.Raw(), "SYSOP                    ");
  EXPECT_EQ(MbfNumber(header->readDate), 1);
  EXPECT_EQ(header->readTime, (std::array<uint8_t, 5>{'1', '4', ':', '3', '0'}));
  EXPECT_EQ(header->replyStatus, 'R');
  EXPECT_EQ(header->fromName.Raw(), "JOHN DOE                 ");
  EXPECT_EQ(header->subject.Raw(), "A SUBJECT OF 26 CHARACTER");
  // Index 5 is the last letter and index 6 the first zero byte, so these two checks test the
  // boundary between the text and the fill.
  EXPECT_EQ(header->password[5], 'T');
  EXPECT_EQ(header->password[6], 0);
  EXPECT_EQ(header->activeFlag, kActiveFlag);
  EXPECT_EQ(header->echoFlag, 'E');
  EXPECT_EQ(header->extendedFlags, 0x15);
  EXPECT_EQ(header->lastByte, 0);
}

// Because the fields hold bytes unchecked, any 128 bytes must survive decode and encode byte for
// byte.
TEST(MessageHeaderTest, RewritesAnyBytesExactly) {
  const std::string stored = testing::PatternBytes(128);
  auto header = MessageHeader::DecodeFrom(BytesOf(stored), stored.size());
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(EncodedBytes(*header), stored);
}

TEST(MessageHeaderTest, ShortBytesAreNoHeader) {
  // 127 is one byte short of kEncodedLength, so no header is read.
  EXPECT_FALSE(MessageHeader::DecodeFrom(BytesOf(kFullHeader), 127).has_value());
}

}  // namespace
}  // namespace quill
