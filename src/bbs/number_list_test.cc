/*
 * Checks list reading and number selection with table-driven cases plus two large inputs. Every
 * ReadNumberList case uses 99 as the open end, so open-ended ranges can be seen capped or emptied.
 * SelectNumbers cases compare both the per-element selected flags and the merged beyond ranges.
 */
#include "bbs/number_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

using Ranges = std::vector<NumberRange>;

TEST(ReadNumberListTest, ReadsNumbersAndRangesPartByPart) {
  struct Case {
    std::string list;
    Ranges ranges;
  };
  const Case cases[] = {
      {"5-7;1;1", {{5, 7}, {1, 1}, {1, 1}}},
      {"1;;;2;", {{1, 1}, {2, 2}}},  // empty parts are passed over
      {";2", {{2, 2}}},
      {"-5", {{0, 5}}},     // open at its start: from 0
      {"18-", {{18, 99}}},  // open at its end: to the open end, 99 here
      {"200-", {}},         // beyond the open end: nothing
      {"5-3;8", {{8, 8}}},  // first above last: left out
      {"007;0-0", {{7, 7}, {0, 0}}},
      {"999999999999999999", {{999999999999999999, 999999999999999999}}},
      {"0000000000000000000001", {{1, 1}}},
  };
  for (const Case& c : cases) {
    std::optional<Ranges> ranges = ReadNumberList(c.list, 99);
    ASSERT_TRUE(ranges) << c.list;
    EXPECT_EQ(*ranges, c.ranges) << c.list;
  }
}

TEST(ReadNumberListTest, ListsOfOtherFormsAreUnreadable) {
  // The last entry has 19 significant digits, one over kMaxListDigits; the eighteen nines above
  // are the largest number accepted.
  for (const char* list : {"", ";", ";;", "X", "1;X", "-", "1;-;2", "1-3-5", "2.5", "+5", " 2",
                           "2 ", "3--1", "-5--1", "1e3", "1-X", "1000000000000000000"}) {
    EXPECT_FALSE(ReadNumberList(list, 99)) << '"' << list << '"';
  }
}

TEST(ReadNumberListTest, AListOfAnyLength) {
  // 200,000 parts: all of them are read, none dropped.
  std::string list;
  // The trailing ';' leaves an empty final part, which is skipped rather than refused.
  for (int k = 0; k < 200000; ++k) list += std::to_string(k) + ";";
  // No part is open-ended, so the open end of 0 is never used.
  std::optional<Ranges> ranges = ReadNumberList(list, 0);
  ASSERT_TRUE(ranges);
  ASSERT_EQ(ranges->size(), 200000u);
  EXPECT_EQ(ranges->back(), (NumberRange{199999, 199999}));
}

TEST(SelectNumbersTest, SortsTheNumbersIntoSelectedAndBeyond) {
  struct Case {
    Ranges ranges;
    int64_t count;
    std::vector<bool> selected;
    Ranges beyond;
  };
  const Case cases[] = {
      {{{1, 1}, {3, 5}}, 7, {false, true, false, true, true, true, false}, {}},
      {{{3, 3}, {3, 3}, {3, 3}}, 4, {false, false, false, true}, {}},
      {{{99, 99}}, 3, {false, false, false}, {{99, 99}}},
      {{{1, 9}, {99, 99}, {5, 20}, {21, 30}}, 3, {false, true, true}, {{3, 30}, {99, 99}}},
      {{{65535, 65535}, {32767, 32767}},
       7,
       std::vector<bool>(7, false),
       {{32767, 32767}, {65535, 65535}}},
      {{{0, 999999999999}}, 2, {true, true}, {{2, 999999999999}}},
      {{{0, 5}}, 0, {}, {{0, 5}}},
  };
  for (const Case& c : cases) {
    NumberSelection selection = SelectNumbers(c.ranges, c.count);
    EXPECT_EQ(selection.selected, c.selected);
    EXPECT_EQ(selection.beyond, c.beyond);
  }
}

TEST(SelectNumbersTest, ManyOverlappingRangesCostTheirSort) {
  // 100,000 times every conference a board can have.
  const Ranges ranges(100000, NumberRange{0, 65535});
  NumberSelection selection = SelectNumbers(ranges, 65536);
  EXPECT_EQ(selection.selected, std::vector<bool>(65536, true));
  EXPECT_TRUE(selection.beyond.empty());
}

}  // namespace
}  // namespace quill
