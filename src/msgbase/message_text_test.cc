#include "msgbase/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

std::vector<std::string> Lines(const std::string& stored, char separator = '\xE3') {
  std::vector<std::string> lines;
  ForEachTextLine(WithoutPadding(stored, separator), separator,
                  [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

TEST(MessageTextTest, LinesWithoutThePaddingOfTheLastBlock) {
  struct Case {
    std::string stored;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"FIRST\xE3SECOND\xE3" + std::string(118, ' '), {"FIRST", "SECOND"}},
      {"FIRST\xE3SECOND\xE3", {"FIRST", "SECOND"}},
      // Blanks inside the text and at the end of earlier lines are text.
      {"  A  \xE3 B \xE3   ", {"  A  ", " B "}},
      {"\xE3"
       "A\xE3\xE3"
       "   ",
       {"", "A", ""}},
      {"\xE3   ", {""}},
      // Text after the last separator is a last line, without its padding.
      {"A\xE3"
       "B   ",
       {"A", "B"}},
      {"NO SEPARATOR   ", {"NO SEPARATOR"}},
      {"", {}},
      {"    ", {}},
      // Other bytes are text, the padding byte only at the end.
      {std::string("A\x00\xE3\t\xE3", 5), {std::string("A\x00", 2), "\t"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.stored), c.lines) << c.stored;
}

TEST(MessageTextTest, TheSeparatorIsTheBoards) {
  EXPECT_EQ(Lines("A\rB\xE3"
                  "C\r  ",
                  '\r'),
            (std::vector<std::string>{"A",
                                      "B\xE3"
                                      "C"}));
}

}  // namespace
}  // namespace quill
