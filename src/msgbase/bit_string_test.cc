/*
 * Checks bit order: 0x05 reads 10100000, bytes keep their order, and empty input gives empty text.
 */
#include "msgbase/bit_string.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(BytesToBitStringTest, LeastSignificantBitFirst) {
  EXPECT_EQ(BytesToBitString(std::string("\x05", 1)), "10100000");
  EXPECT_EQ(BytesToBitString(std::string("\x80\x01", 2)), "0000000110000000");
  EXPECT_EQ(BytesToBitString(""), "");
}

}  // namespace
}  // namespace quill
