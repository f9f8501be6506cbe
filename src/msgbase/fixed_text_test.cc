/*
 * Tests FixedText and FixedWidth: text is cut to the width or padded with blanks, and bytes
 * decoded from a record are kept exactly as stored, not trimmed or changed.
 */
#include "msgbase/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/record_bytes.h"

namespace quill {
namespace {

using namespace std::string_literals;

TEST(FixedTextTest, CutsOrPadsToTheWidth) {
  EXPECT_EQ(FixedWidth("ALL", 5), "ALL  ");
  EXPECT_EQ(FixedWidth("SYSOP", 5), "SYSOP");
  EXPECT_EQ(FixedWidth("JOHN DOE", 4), "JOHN");
  EXPECT_EQ(FixedWidth("", 3), "   ");
  FixedText<5> field;
  EXPECT_EQ(field.Raw(), "     ");
  field.Set("ABCDEFG");
  EXPECT_EQ(field.Raw(), "ABCDE");
  field.Set("X");
  EXPECT_EQ(field.Raw(), "X    ");
}

TEST(FixedTextTest, KeepsReadBytesAsTheyStand) {
  // The s suffix keeps the embedded NUL; without it the string would end after "AB". The 0xE3 and
  // trailing blank must also survive unchanged.
  const std::string stored = "AB\0\xE3 "s;
  auto field = FixedText<5>::DecodeFrom(testing::BytesOf(stored));
  EXPECT_EQ(field.Raw(), stored);
  EXPECT_EQ(field.View(), stored);
  EXPECT_EQ(testing::EncodedBytes(field), stored);
}

}  // namespace
}  // namespace quill
