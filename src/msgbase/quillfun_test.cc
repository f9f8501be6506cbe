/*
 * Pins the MBF conversions, the integer byte orders and the day numbers to worked values. Many
 * cases in the date test fall on consecutive days, so the month table, the leap-day handling and
 * the century split are checked against one another.
 */
#include "msgbase/quillfun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quill {
namespace {

// Takes the bytes in file order, exponent last.
MbfSingle Bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) { return {b0, b1, b2, b3}; }

TEST(MbfTest, DecodesWorkedValues) {
  struct Case {
    MbfSingle bytes;
    float value;
  };
  const std::vector<Case> cases = {
      {Bytes(0x00, 0x00, 0x00, 0x00), 0.0f},  {Bytes(0x00, 0x00, 0x00, 0x81), 1.0f},
      {Bytes(0x00, 0x00, 0x80, 0x81), -1.0f}, {Bytes(0x00, 0x00, 0x48, 0x87), 100.0f},
      {Bytes(0x00, 0xE4, 0x40, 0x8E), 12345.0f},
      {Bytes(0x00, 0x00, 0x00, 0x99), 16777216.0f},
      // Exponents 1 and 2 have no normal single-precision counterpart.
      {Bytes(0xFF, 0xFF, 0xFF, 0x02), 0.0f},  {Bytes(0xFF, 0xFF, 0xFF, 0x01), 0.0f},
      {Bytes(0x12, 0x34, 0x56, 0x00), 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeMbf(c.bytes.data()), c.value) << c.value;
  // Exponent byte 3 is the smallest one that decodes, giving the smallest normal float, 2^-126.
  EXPECT_EQ(DecodeMbf(Bytes(0x00, 0x00, 0x00, 0x03).data()), std::ldexp(1.0f, -126));
}

TEST(MbfTest, EncodesWorkedValues) {
  EXPECT_EQ(EncodeMbf(0.0f), Bytes(0, 0, 0, 0));
  // The sign of zero is dropped.
  EXPECT_EQ(EncodeMbf(-0.0f), Bytes(0, 0, 0, 0));
  EXPECT_EQ(EncodeMbf(1.0f), Bytes(0x00, 0x00, 0x00, 0x81));
  EXPECT_EQ(EncodeMbf(-1.0f), Bytes(0x00, 0x00, 0x80, 0x81));
  EXPECT_EQ(EncodeMbf(100.0f), Bytes(0x00, 0x00, 0x48, 0x87));
  EXPECT_EQ(EncodeMbf(12345.0f), Bytes(0x00, 0xE4, 0x40, 0x8E));
  EXPECT_EQ(EncodeMbf(16777216.0f), Bytes(0x00, 0x00, 0x00, 0x99));
  // 2^-130 has an IEEE exponent field of 0, so it is stored as zero.
  EXPECT_EQ(EncodeMbf(std::ldexp(1.0f, -130)), Bytes(0, 0, 0, 0));  // denormal
}

TEST(MbfTest, OverflowIsAResult) {
  // 2^127 has an IEEE exponent of 254, which is refused; 2^126 has 253, which becomes byte 255.
  EXPECT_FALSE(EncodeMbf(std::ldexp(1.0f, 127)).has_value());
  EXPECT_FALSE(EncodeMbf(INFINITY).has_value());
  EXPECT_FALSE(EncodeMbf(NAN).has_value());
  EXPECT_TRUE(EncodeMbf(std::ldexp(1.0f, 126)).has_value());
}

TEST(MbfTest, IntegersRoundTiesToEven) {
  // 57 is 1.78125 * 2^5, which gives exponent byte 132 + 2 = 0x86 and the top mantissa bits
  // 1100100 = 0x64.
  EXPECT_EQ(EncodeMbfInteger(57), Bytes(0x00, 0x00, 0x64, 0x86));
  MbfSingle two_and_a_half = Bytes(0x00, 0x00, 0x20, 0x82);  // 2.5
  // 2.5 lies halfway between 2 and 3 and rounds to the even 2; 3.5 rounds to 4.
  EXPECT_EQ(DecodeMbfInteger(two_and_a_half.data()), 2);
  MbfSingle three_and_a_half = Bytes(0x00, 0x00, 0x60, 0x82);  // 3.5
  EXPECT_EQ(DecodeMbfInteger(three_and_a_half.data()), 4);
}

TEST(Word16Test, EncodesLowByteFirst) {
  EXPECT_EQ(EncodeWord16(36524), (std::array<uint8_t, 2>{0xAC, 0x8E}));
  const uint8_t bytes[] = {0xAC, 0x8E};
  EXPECT_EQ(DecodeWord16(bytes), 36524);
  const uint8_t top[] = {0xFF, 0xFF};
  EXPECT_EQ(DecodeWord16(top), 65535);
}

TEST(PlainIntegerTest, LittleEndianSigned) {
  uint8_t out[4];
  EncodeInt32(-2, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  const uint8_t offset[] = {0x80, 0x00, 0x00, 0x00};
  // The first byte is the low byte, so 0x80 there is 128 and has no sign meaning.
  EXPECT_EQ(DecodeInt32(offset), 128);
  const uint8_t record[] = {0x01, 0x80};
  EXPECT_EQ(DecodeInt16(record), -32767);
}

TEST(DateToJulianDayTest, DayNumbers) {
  struct Case {
    const char* date;
    int32_t day;
  };
  const std::vector<Case> cases = {
      // 1990s: consecutive across year ends and leap days.
      {"123195", 35063}, {"010196", 35064}, {"022996", 35123}, {"030196", 35124},
      {"010197", 35430}, {"123199", 36524}, {"011597", 35444},
      // Years 00 to 78 are in the 2000s, as the BBS's own indexes date them.
      {"010100", 36525}, {"022900", 36584}, {"030100", 36585}, {"040524", 45386},
      {"123178", 65379},
      // 79 is the first year read as 19yy.
      {"010179", 28855},
      // A day beyond the month's length is simply added.
      {"043195", 34819}, {"050195", 34819},
  };
  for (const Case& c : cases) EXPECT_EQ(DateToJulianDay(c.date), c.day) << c.date;
}

TEST(DateToJulianDayTest, MonthOutsideTableCountsAsJanuary) {
  EXPECT_EQ(DateToJulianDay("130196"), DateToJulianDay("010196"));
  EXPECT_EQ(DateToJulianDay("000196"), DateToJulianDay("010196"));
  // "AB" has no digits, so it reads as month 0 and then counts as January.
  EXPECT_EQ(DateToJulianDay("AB0196"), DateToJulianDay("000196"));
  // Every field starts beyond the empty text, so all three read as 0.
  EXPECT_EQ(DateToJulianDay(""), DateToJulianDay("000000"));
}

TEST(BytesToBitStringTest, LeastSignificantBitFirst) {
  // Bits 0 and 2 of 0x05 are set, so the characters at positions 0 and 2 are "1".
  EXPECT_EQ(BytesToBitString(std::string("\x05", 1)), "10100000");
  EXPECT_EQ(BytesToBitString(std::string("\x80\x01", 2)), "0000000110000000");
  EXPECT_EQ(BytesToBitString(""), "");
}

TEST(CountLineSeparatorsTest, CountsE3Bytes) {
  EXPECT_EQ(CountLineSeparators("no separator"), 0);
  EXPECT_EQ(CountLineSeparators("----\xE3TEXT\xE3"), 2);
}

TEST(ReadDecimalTest, Forms) {
  EXPECT_EQ(ReadDecimal("  250"), 250.0);
  EXPECT_EQ(ReadDecimal("-5x"), -5.0);
  EXPECT_EQ(ReadDecimal("2.5"), 2.5);
  EXPECT_EQ(ReadDecimal("abc"), 0.0);
  // Without the flag, reading stops at the first blank after the digits.
  EXPECT_EQ(ReadDecimal("1 2"), 1.0);
  EXPECT_EQ(ReadDecimal("1 2\t3\n", true), 123.0);
  EXPECT_EQ(RoundToInt16(ReadDecimal("2.5")), 2);
  EXPECT_EQ(RoundToInt16(ReadDecimal("3.5")), 4);
  EXPECT_EQ(RoundToInt16(ReadDecimal("99999")), 32767);
  // No exponent is read: reading stops at "e", leaving 1.
  EXPECT_EQ(RoundToInt32(ReadDecimal("1e9999")), 1);
}

}  // namespace
}  // namespace quill
