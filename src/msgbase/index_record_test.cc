/*
 * Checks the index record's byte layout against hand-built records. Also checks that decoding and
 * then encoding returns any 64 bytes unchanged.
 */
#include "msgbase/index_record.h"

#include <gtest/gtest.h>

#include <string>

#include "msgbase/day_number.h"
#include "support/record_bytes.h"

namespace quill {
namespace {

using namespace std::string_literals;
using testing::BytesOf;
using testing::EncodedBytes;

TEST(IndexRecordTest, EncodesTheFirstMessageOfABase) {
  IndexRecord record;
  // 128 is the first offset past the 128-byte block 0 of a message base.
  record.headerOffset = 128;
  record.messageNumber = 1;
  record.toName.Set("ALL");
  record.fromName.Set("SYSOP");
  record.status = ' ';
  record.dateDay = static_cast<uint16_t>(DateToJulianDay("040524"));
  // The s literals keep the embedded zero bytes, which would otherwise end each piece early.
  const std::string expected =
      "\x80\x00\x00\x00"s           // headerOffset 128
      "\x01\x00\x00\x00"s           // messageNumber 1
      "ALL                      "s  // toName
      "SYSOP                    "s  // fromName
      " "s                          // status
      "\x4A\xB1"s                   // dateDay 45386 (04-05-24)
      "\x00\x00\x00"s;              // reservedTail
  // Guards the hand-written expectation itself: a miscounted name padding would otherwise show
  // only as a puzzling byte mismatch.
  ASSERT_EQ(expected.size(), IndexRecord::kEncodedLength);
  EXPECT_EQ(EncodedBytes(record), expected);
}

TEST(IndexRecordTest, DecodesFieldsAtTheirOffsets) {
  // The values make each byte order visible: 12345 is 0x3039, stored as 0x39 0x30, and 36524 is
  // 0x8EAC, stored as 0xAC 0x8E. Four 0xFF bytes read as -1.
  const std::string stored =
      "\xFF\xFF\xFF\xFF"s           // headerOffset -1
      "\x39\x30\x00\x00"s           // messageNumber 12345
      "MARY JO                  "s  // toName
      "A NAME OF EXACTLY 25 CHAR"s  // fromName
      "~"s                          // status
      "\xAC\x8E"s                   // dateDay 36524
      "\x00\x00\x00"s;              // reservedTail
  auto record = IndexRecord::DecodeFrom(BytesOf(stored), stored.size());
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->headerOffset, -1);
  EXPECT_EQ(record->messageNumber, 12345);
  EXPECT_EQ(record->toName.Raw(), "MARY JO                  ");
  // A name of exactly 25 characters fills the field with no padding.
  EXPECT_EQ(record->fromName.Raw(), "A NAME OF EXACTLY 25 CHAR");
  EXPECT_EQ(record->status, '~');
  EXPECT_EQ(record->dateDay, 36524);
}

TEST(IndexRecordTest, RewritesAnyBytesExactly) {
  const std::string stored = testing::PatternBytes(64);
  auto record = IndexRecord::DecodeFrom(BytesOf(stored), stored.size());
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(EncodedBytes(*record), stored);
  // One byte short of a record gives nullopt, not a partial record.
  EXPECT_FALSE(IndexRecord::DecodeFrom(BytesOf(stored), 63).has_value());
}

}  // namespace
}  // namespace quill
