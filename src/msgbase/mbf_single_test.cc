/*
 * Checks MBF conversion on worked values, at the zero and overflow edges, and for integer
 * rounding.
 */
#include "msgbase/mbf_single.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quill {
namespace {

MbfSingle Bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) { return {b0, b1, b2, b3}; }

TEST(MbfTest, DecodesWorkedValues) {
  struct Case {
    MbfSingle bytes;
    float value;
  };
  // 12345 is 0x3039, or 2^13 times 1.xxx. The exponent is 129 + 13 = 0x8E, and the 13 bits after
  // the leading one, 1000000111001, head the 23-bit mantissa as 0x40 0xE4 0x00.
  const std::vector<Case> cases = {
      {Bytes(0x00, 0x00, 0x00, 0x00), 0.0f},
      {Bytes(0x00, 0x00, 0x00, 0x81), 1.0f},
      {Bytes(0x00, 0x00, 0x80, 0x81), -1.0f},
      {Bytes(0x00, 0x00, 0x48, 0x87), 100.0f},
      {Bytes(0x00, 0xE4, 0x40, 0x8E), 12345.0f},
      {Bytes(0x00, 0x00, 0x00, 0x99), 16777216.0f},
      // Exponents 1 and 2 have no normal single-precision counterpart.
      {Bytes(0xFF, 0xFF, 0xFF, 0x02), 0.0f},
      {Bytes(0xFF, 0xFF, 0xFF, 0x01), 0.0f},
      {Bytes(0x12, 0x34, 0x56, 0x00), 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeMbf(c.bytes.data()), c.value) << c.value;
  // Exponent 3 is the smallest that maps to a normal float: it becomes IEEE exponent 1, which is
  // 2^-126.
  EXPECT_EQ(DecodeMbf(Bytes(0x00, 0x00, 0x00, 0x03).data()), std::ldexp(1.0f, -126));
}

TEST(MbfTest, EncodesWorkedValues) {
  EXPECT_EQ(EncodeMbf(0.0f), Bytes(0, 0, 0, 0));
  EXPECT_EQ(EncodeMbf(-0.0f), Bytes(0, 0, 0, 0));
  EXPECT_EQ(EncodeMbf(1.0f), Bytes(0x00, 0x00, 0x00, 0x81));
  EXPECT_EQ(EncodeMbf(-1.0f), Bytes(0x00, 0x00, 0x80, 0x81));
  EXPECT_EQ(EncodeMbf(100.0f), Bytes(0x00, 0x00, 0x48, 0x87));
  EXPECT_EQ(EncodeMbf(12345.0f), Bytes(0x00, 0xE4, 0x40, 0x8E));
  EXPECT_EQ(EncodeMbf(16777216.0f), Bytes(0x00, 0x00, 0x00, 0x99));
  // 2^-130 is below the smallest normal float, so its IEEE exponent is 0 and it encodes as zero.
  EXPECT_EQ(EncodeMbf(std::ldexp(1.0f, -130)), Bytes(0, 0, 0, 0));  // denormal
}

TEST(MbfTest, OverflowIsAResult) {
  // 2^127 has IEEE exponent 254, which would need MBF exponent 256.
  EXPECT_FALSE(EncodeMbf(std::ldexp(1.0f, 127)).has_value());
  EXPECT_FALSE(EncodeMbf(INFINITY).has_value());
  EXPECT_FALSE(EncodeMbf(NAN).has_value());
  // 2^126 has IEEE exponent 253, which fits as MBF exponent 255.
  EXPECT_TRUE(EncodeMbf(std::ldexp(1.0f, 126)).has_value());
}

TEST(MbfTest, IntegersRoundTiesToEven) {
  // 57 is 2^5 times 1.78125: exponent 0x86, and the fraction 0.11001 in binary gives 0x64.
  EXPECT_EQ(EncodeMbfInteger(57), Bytes(0x00, 0x00, 0x64, 0x86));
  // Exponent 0x82 is 2^1 and 0x20 sets the fraction 0.01, so the value is 1.25 times 2.
  MbfSingle two_and_a_half = Bytes(0x00, 0x00, 0x20, 0x82);  // 2.5
  EXPECT_EQ(DecodeMbfInteger(two_and_a_half.data()), 2);
  MbfSingle three_and_a_half = Bytes(0x00, 0x00, 0x60, 0x82);  // 3.5
  EXPECT_EQ(DecodeMbfInteger(three_and_a_half.data()), 4);
}

}  // namespace
}  // namespace quill
