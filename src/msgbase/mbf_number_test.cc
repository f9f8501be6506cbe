/*
 * Checks that whole numbers up to 2^24 in magnitude are stored exactly and that larger ones are
 * refused.
 */
#include "msgbase/mbf_number.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(MbfNumberTest, StoresWholeNumbersItHoldsExactly) {
  struct Case {
    int32_t value;
    MbfSingle bytes;
  };
  // 58 is 2^5 times 1.8125. The exponent byte is 129 + 5 = 0x86, and the fraction 0.1101 in binary
  // gives top bits 0x68. Negatives set bit 7 of byte 2.
  const Case cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00}},        {1, {0x00, 0x00, 0x00, 0x81}},
      {-1, {0x00, 0x00, 0x80, 0x81}},       {58, {0x00, 0x00, 0x68, 0x86}},
      {16777216, {0x00, 0x00, 0x00, 0x99}}, {-16777216, {0x00, 0x00, 0x80, 0x99}},
  };
  for (const Case& c : cases) {
    MbfSingle field{};
    EXPECT_TRUE(SetMbfNumber(field, c.value)) << c.value;
    EXPECT_EQ(field, c.bytes) << c.value;
    EXPECT_EQ(MbfNumber(c.bytes), c.value);
  }
}

TEST(MbfNumberTest, RefusesNumbersPastTheExactRange) {
  // The field starts at 1 so the final check shows that every refusal left it untouched.
  MbfSingle field = {0x00, 0x00, 0x00, 0x81};
  EXPECT_FALSE(SetMbfNumber(field, 16777217));
  EXPECT_FALSE(SetMbfNumber(field, -16777217));
  EXPECT_FALSE(SetMbfNumber(field, 2147483647));
  EXPECT_EQ(field, (MbfSingle{0x00, 0x00, 0x00, 0x81}));
}

}  // namespace
}  // namespace quill
