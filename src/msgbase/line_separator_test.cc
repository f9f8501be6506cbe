#include "msgbase/line_separator.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

TEST(CountLineSeparatorsTest, CountsE3Bytes) {
  EXPECT_EQ(CountLineSeparators("no separator"), 0);
  EXPECT_EQ(CountLineSeparators("----\xE3TEXT\xE3"), 2);
}

}  // namespace
}  // namespace quill
