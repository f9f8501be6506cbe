/*
 * Checks the flag order: flag 0 comes from the lowest bit of the first byte.
 */
#include "msgbase/flag_bits.h"

#include <gtest/gtest.h>

#include "support/flag_text.h"

namespace quill {
namespace {

using testing::FlagText;

TEST(BytesToFlagBitsTest, LeastSignificantBitFirst) {
  EXPECT_EQ(FlagText(BytesToFlagBits(std::string("\x05", 1))), "10100000");
  // 0x80 sets bit 7 of byte 0 and 0x01 sets bit 0 of byte 1, so flags 7 and 8 are the two set,
  // side by side.
  EXPECT_EQ(FlagText(BytesToFlagBits(std::string("\x80\x01", 2))), "0000000110000000");
  EXPECT_EQ(FlagText(BytesToFlagBits("")), "");
}

}  // namespace
}  // namespace quill
