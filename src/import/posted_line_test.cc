/*
 * Checks PostedLine against a table of number lists and the lines they must give: none, one, a
 * consecutive run, runs broken by gaps, and a descending pair left in the order given.
 */
#include "import/posted_line.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(PostedLineTest, ConsecutiveNumbersMakeRanges) {
  const struct {
    std::vector<int32_t> numbers;
    std::string line;
  } cases[] = {
      {{}, "No message posted in conference 3"},
      {{1855}, "Posted 1 message(s) in conference 3: 1855"},
      {{1855, 1856, 1857}, "Posted 3 message(s) in conference 3: 1855-1857"},
      // Another writer's messages between the parts of two texts.
      {{7, 8, 11, 12, 20}, "Posted 5 message(s) in conference 3: 7-8, 11-12, 20"},
      {{9, 5}, "Posted 2 message(s) in conference 3: 9, 5"},
  };
  // Every case uses conference 3, as the expected lines spell it.
  for (const auto& c : cases) EXPECT_EQ(PostedLine(3, c.numbers), c.line);
}

}  // namespace
}  // namespace quill
