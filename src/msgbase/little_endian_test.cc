/*
 * Checks low-byte-first order and the signedness of each integer form.
 */
#include "msgbase/little_endian.h"

#include <gtest/gtest.h>

#include <vector>

namespace quill {
namespace {

TEST(Word16Test, EncodesLowByteFirst) {
  EXPECT_EQ(EncodeWord16(36524), (std::array<uint8_t, 2>{0xAC, 0x8E}));
  const uint8_t bytes[] = {0xAC, 0x8E};
  EXPECT_EQ(DecodeWord16(bytes), 36524);
  const uint8_t top[] = {0xFF, 0xFF};
  // Two 0xFF bytes read as 65535, not -1, because DecodeWord16 is unsigned.
  EXPECT_EQ(DecodeWord16(top), 65535);
}

TEST(PlainIntegerTest, LittleEndianSigned) {
  uint8_t out[4];
  EncodeInt32(-2, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  const uint8_t offset[] = {0x80, 0x00, 0x00, 0x00};
  EXPECT_EQ(DecodeInt32(offset), 128);
  const uint8_t record[] = {0x01, 0x80};
  // 0x8001 read as a signed 16-bit value is -32767.
  EXPECT_EQ(DecodeInt16(record), -32767);
}

}  // namespace
}  // namespace quill
