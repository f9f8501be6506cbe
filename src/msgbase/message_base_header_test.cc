/*
 * Checks the block 0 layout and that the counters update without disturbing the other bytes. Also
 * checks that short input and out-of-range numbers are refused.
 */
#include "msgbase/message_base_header.h"

#include <gtest/gtest.h>

#include <string>

#include "support/record_bytes.h"

namespace quill {
namespace {

using namespace std::string_literals;
using testing::BytesOf;
using testing::EncodedBytes;

TEST(MessageBaseHeaderTest, EncodesANewBase) {
  // A default header is all zeros, so after the three counters are set to 1 only their bytes
  // differ (0x81 is the exponent of 1.0).
  MessageBaseHeader header;
  ASSERT_TRUE(header.SetHighMessageNumber(1));
  ASSERT_TRUE(header.SetLowMessageNumber(1));
  ASSERT_TRUE(header.SetActiveMessageCount(1));
  const std::string expected =
      "\x00\x00\x00\x81"s        // highMessageNumber 1
      "\x00\x00\x00\x81"s        // lowMessageNumber 1
      "\x00\x00\x00\x81"s        // activeMessageCount 1
      + std::string(4, '\0')     // preservedValue
      + std::string(6, '\0')     // lockField
      + std::string(106, '\0');  // reservedArea
  EXPECT_EQ(EncodedBytes(header), expected);
}

TEST(MessageBaseHeaderTest, DecodesFieldsAtTheirOffsets) {
  // 40 is 2^5 times 1.25: exponent 0x86 with fraction 0x20, while 57 is 0x86 with 0x64. The
  // reserved area ends with Z so that both its first and last bytes are checked at their offsets.
  const std::string stored =
      "\x00\x00\x64\x86"s                // highMessageNumber 57
      "\x00\x00\x00\x81"s                // lowMessageNumber 1
      "\x00\x00\x20\x86"s                // activeMessageCount 40
      "\x12\x34\x56\x78"s                // preservedValue
      "LOCKED"s                          // lockField
      + std::string(105, '\xA5') + "Z";  // reservedArea
  auto header = MessageBaseHeader::DecodeFrom(BytesOf(stored), stored.size());
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->HighMessageNumber(), 57);
  EXPECT_EQ(header->LowMessageNumber(), 1);
  EXPECT_EQ(header->ActiveMessageCount(), 40);
  EXPECT_EQ(header->preservedValue, (std::array<uint8_t, 4>{0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(header->lockField, (std::array<uint8_t, 6>{'L', 'O', 'C', 'K', 'E', 'D'}));
  EXPECT_EQ(header->reservedArea[0], 0xA5);
  EXPECT_EQ(header->reservedArea[105], 'Z');

  // The next message: only the two counters change.
  ASSERT_TRUE(header->SetHighMessageNumber(header->HighMessageNumber() + 1));
  ASSERT_TRUE(header->SetActiveMessageCount(header->ActiveMessageCount() + 1));
  // Starting from the stored bytes makes the test fail if any byte other than the counters
  // changes.
  std::string expected = stored;
  // 58 is 2^5 times 1.8125, fraction 0x68. 41 is 2^5 times 1.28125, fraction 0.01001 in binary,
  // which gives 0x24.
  expected.replace(0, 4, "\x00\x00\x68\x86"s);  // 58
  expected.replace(8, 4, "\x00\x00\x24\x86"s);  // 41
  EXPECT_EQ(EncodedBytes(*header), expected);
}

TEST(MessageBaseHeaderTest, RewritesAnyBytesExactly) {
  const std::string stored = testing::PatternBytes(128);
  auto header = MessageBaseHeader::DecodeFrom(BytesOf(stored), stored.size());
  ASSERT_TRUE(header.has_value());
  // Every byte round-trips, including the preserved, lock and reserved bytes that the header does
  // not interpret.
  EXPECT_EQ(EncodedBytes(*header), stored);
}

TEST(MessageBaseHeaderTest, ShortBytesAreNoHeader) {
  // 127 bytes are one short of a header.
  const std::string stored(127, '\0');
  EXPECT_FALSE(MessageBaseHeader::DecodeFrom(BytesOf(stored), stored.size()).has_value());
}

TEST(MessageBaseHeaderTest, RefusesANumberPastTheExactRange) {
  MessageBaseHeader header;
  ASSERT_TRUE(header.SetHighMessageNumber(16777216));
  EXPECT_FALSE(header.SetHighMessageNumber(16777217));
  // After the refusal the field still holds 2^24: exponent 129 + 24 = 0x99, with a zero fraction.
  EXPECT_EQ(header.highMessageNumber, (MbfSingle{0x00, 0x00, 0x00, 0x99}));
}

}  // namespace
}  // namespace quill
