#include "msgbase/line_separator.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

TEST(CountLineSeparatorsTest, CountsTheBoardsSeparatorOnly) {
  EXPECT_EQ(CountLineSeparators("no separator", '\xE3'), 0);
  EXPECT_EQ(CountLineSeparators("----\xE3TEXT\xE3", '\xE3'), 2);
  // On a board that ends lines with CR, 0xE3 is a letter.
  EXPECT_EQ(CountLineSeparators("----\rT\xE3XT\r", '\r'), 2);
  EXPECT_EQ(CountLineSeparators("----\rT\xE3XT\r", '\xE3'), 1);
}

}  // namespace
}  // namespace quill
