#include "bbs/number_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

// The list "0;1;2;...;last".
std::string CountingList(int last) {
  std::string list;
  for (int k = 0; k <= last; ++k) list += (k > 0 ? ";" : "") + std::to_string(k);
  return list;
}

TEST(ParseNumberListTest, SelectsTheListedNumbers) {
  struct Case {
    std::string list;
    int16_t count;
    std::string mask;
  };
  const Case cases[] = {
      {"1;3-5", 10, "0101110000"},
      {"", 4, "1000"},    // the empty part reads as 0
      {";2", 4, "1010"},  // the leading ";" is a part of its own
      {";;2", 4, "1010"},
      {"5-3", 10, "0000000000"},  // first above last: nothing
      {"12", 10, "0000000000"},   // beyond the mask
      {"3;3;3", 5, "00010"},
      {"2.5", 5, "00100"},  // halves to the even neighbour
      {"3.5", 5, "00001"},
      {"1;;;2;", 4, "0110"},
      {"1-3-5", 6, "011100"},  // the first "-" splits
      {"-5", 8, "11111100"},   // 0 to 5
      {"3--1", 5, "00000"},    // 3 to -1: nothing
      {"X;2", 3, "101"},       // no digits read as 0
      {" 2 ", 3, "001"},
      {"9-2000000000", 12, "000000000111"},
      {"2", 0, ""},
      {"2", -5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseNumberList(c.list, c.count), c.mask) << '"' << c.list << "\" n=" << c.count;
  }
}

TEST(ParseNumberListTest, ReadsAtMostAHundredParts) {
  std::string mask = ParseNumberList(CountingList(100), 101);
  EXPECT_EQ(mask, std::string(100, '1') + "0");
}

TEST(ParseNumberListTest, AHugeRangeStopsAtTheMask) {
  EXPECT_EQ(ParseNumberList("1-2000000000", 10), "0111111111");
  EXPECT_EQ(ParseNumberList("0-2147483647;2147483647", 32767), std::string(32767, '1'));
}

TEST(ReadMessageNumberListTest, KeepsEachPartAsARangeInListOrder) {
  struct Case {
    std::string list;
    std::vector<NumberRange> ranges;
  };
  const Case cases[] = {
      {"5-7;1;1", {{5, 7}, {1, 1}, {1, 1}}},
      {"", {{0, 0}}},  // the empty part reads as 0
      {";2", {{0, 0}, {2, 2}}},
      {"1-3-5", {{1, 3}}},
      {"-1", {{0, 1}}},
      {"2.5;3.5", {{2, 2}, {4, 4}}},
      {"5-3;8", {{8, 8}}},  // first above last: left out
      {"0;0", {{0, 0}, {0, 0}}},
      // Numbers past the exact range of a message base name no message.
      {"16777215-16777300", {{16777215, 16777216}}},
      {"99999999;4", {{4, 4}}},
      {"1-99999999", {{1, 16777216}}},
      {"0-2000000000;5;1-2", {{0, 16777216}, {5, 5}, {1, 2}}},
      {"3--1", {}},         // 3 to -1: nothing
      {"-5--1", {{0, 5}}},  // the first "-" splits: 0 to 5
  };
  for (const Case& c : cases) EXPECT_EQ(ReadMessageNumberList(c.list), c.ranges) << c.list;
}

TEST(ReadMessageNumberListTest, ReadsAtMostAHundredParts) {
  std::vector<NumberRange> ranges = ReadMessageNumberList(CountingList(100));
  ASSERT_EQ(ranges.size(), 100u);
  EXPECT_EQ(ranges.back(), (NumberRange{99, 99}));
}

}  // namespace
}  // namespace quill
