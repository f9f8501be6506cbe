#include "msgbase/mbf_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quill {
namespace {

TEST(MbfDoubleTest, EncodesWorkedValues) {
  struct Case {
    double value;
    MbfDouble bytes;
  };
  const Case cases[] = {
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1.0, {0, 0, 0, 0, 0, 0, 0, 0x81}},
      {-1.0, {0, 0, 0, 0, 0, 0, 0x80, 0x81}},
      // 2.5 MB = 2^21 x 1.25: exponent 129 + 21, the mantissa's first bit
      // after the leading one clear, the second set.
      {2621440.0, {0, 0, 0, 0, 0, 0, 0x20, 0x96}},
      // 123456789 = 0x75BCD15 = 2^26 x 1.0x35BCD15/2^26: exponent 129 + 26,
      // the 26 bits after the leading one at the top of the 55.
      {123456789.0, {0, 0, 0, 0xA0, 0xA2, 0x79, 0x6B, 0x9B}},
      // Beyond what the exponent byte holds at the small end: zero.
      {std::ldexp(1.0, -200), {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeMbfDouble(c.value), c.bytes) << c.value;
}

TEST(MbfDoubleTest, ValuesBeyondTheFormatHaveNoForm) {
  EXPECT_EQ(EncodeMbfDouble(std::ldexp(1.0, 125)),
            (MbfDouble{0, 0, 0, 0, 0, 0, 0, 0xFE}));  // the largest power of two
  EXPECT_EQ(EncodeMbfDouble(std::ldexp(1.0, 127)), std::nullopt);
  EXPECT_EQ(EncodeMbfDouble(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(EncodeMbfDouble(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

}  // namespace
}  // namespace quill
