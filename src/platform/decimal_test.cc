/*
 * Exercises ReadDecimal on leading blanks, trailing junk, fractions and text without digits. It
 * also checks rounding of halves, clamping, and an exponent, where reading stops at the 'e' and
 * the value read is 1.
 */
#include "platform/decimal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quill {
namespace {

TEST(ReadDecimalTest, Forms) {
  EXPECT_EQ(ReadDecimal("  250"), 250.0);
  EXPECT_EQ(ReadDecimal("-5x"), -5.0);
  EXPECT_EQ(ReadDecimal("2.5"), 2.5);
  EXPECT_EQ(ReadDecimal("abc"), 0.0);
  EXPECT_EQ(ReadDecimal("1 2"), 1.0);
  EXPECT_EQ(ReadDecimal("1 2\t3\n", true), 123.0);
  EXPECT_EQ(RoundToInt16(ReadDecimal("2.5")), 2);
  EXPECT_EQ(RoundToInt16(ReadDecimal("3.5")), 4);
  EXPECT_EQ(RoundToInt16(ReadDecimal("99999")), 32767);
  EXPECT_EQ(RoundToInt32(ReadDecimal("1e9999")), 1);
}

}  // namespace
}  // namespace quill
