#include "bbs/number_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "support/memory_file.h"

namespace quill {
namespace {

using namespace std::string_literals;

// The list "0;1;2;...;last".
std::string CountingList(int last) {
  std::string list;
  for (int k = 0; k <= last; ++k) list += (k > 0 ? ";" : "") + std::to_string(k);
  return list;
}

// Little-endian 4-byte numbers, as the number file holds them.
std::string Numbers(std::initializer_list<int32_t> numbers) {
  std::string bytes;
  for (int32_t n : numbers) {
    auto raw = static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((raw >> (8 * i)) & 0xFF));
  }
  return bytes;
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
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ParseNumberList("1-2000000000", 10), "0111111111");
  EXPECT_EQ(ParseNumberList("0-2147483647;2147483647", 32767), std::string(32767, '1'));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(WriteNumberListTest, WritesEachNumberAsItComes) {
  struct Case {
    std::string list;
    std::string bytes;
  };
  const Case cases[] = {
      {"5-7;1;1",
       "\x05\x00\x00\x00"s
       "\x06\x00\x00\x00"s
       "\x07\x00\x00\x00"s
       "\x01\x00\x00\x00"s
       "\x01\x00\x00\x00"s},
      {"", "\x00\x00\x00\x00"s},
      {";2", Numbers({0, 2})},
      {"1-3-5", Numbers({1, 2, 3})},
      {"-1", Numbers({0, 1})},
      {"2.5;3.5", Numbers({2, 4})},
      {"5-3", ""},
      {"0;0", Numbers({0, 0})},
      // Numbers past the exact range of a message base name no message.
      {"16777215-16777300",
       "\xFF\xFF\xFF\x00"s
       "\x00\x00\x00\x01"s},
      {"99999999;4", Numbers({4})},
  };
  for (const Case& c : cases) {
    MemoryFile file;
    EXPECT_TRUE(WriteNumberList(c.list, file)) << c.list;
    EXPECT_EQ(file.bytes(), c.bytes) << c.list;
  }
}

TEST(WriteNumberListTest, AppendsBehindWhatTheFileHolds) {
  MemoryFile file;
  ASSERT_TRUE(file.Append("AB", 2));
  EXPECT_TRUE(WriteNumberList("258", file));
  EXPECT_EQ(file.bytes(), "AB\x02\x01\x00\x00"s);
}

TEST(WriteNumberListTest, ReadsAtMostAHundredParts) {
  MemoryFile file;
  EXPECT_TRUE(WriteNumberList(CountingList(100), file));
  EXPECT_EQ(file.Length(), 400);
  EXPECT_EQ(file.bytes().substr(396), Numbers({99}));
}

TEST(WriteNumberListTest, AHugeListIsBounded) {
  MemoryFile file;
  file.set_kept(8);
  EXPECT_TRUE(WriteNumberList("0-2000000000;5;1-2", file));
  // 0 to 16777216, then the bound is reached and 5 and 1-2 are left out.
  EXPECT_EQ(file.Length(), int64_t{16777217} * 4);
  EXPECT_EQ(file.bytes(), Numbers({0, 1}));
  EXPECT_EQ(file.tail(), Numbers({16777215, 16777216}));
  EXPECT_LE(file.largest_append(), 64u * 1024);
}

TEST(WriteNumberListTest, TheBoundCountsTheWholeList) {
  MemoryFile file;
  file.set_kept(0);
  EXPECT_TRUE(WriteNumberList("1-2000000000;7;8", file));
  // 1 to 16777216 leave room for one number more: 7.
  EXPECT_EQ(file.Length(), int64_t{16777217} * 4);
  EXPECT_EQ(file.tail(), Numbers({16777216, 7}));
}

TEST(WriteNumberListTest, AFullDiskIsReported) {
  MemoryFile full;
  full.set_capacity(100);
  EXPECT_FALSE(WriteNumberList("1-100000", full));
  EXPECT_EQ(full.Length(), 0);  // the first 64 KB already did not fit

  MemoryFile small;
  small.set_capacity(100);
  EXPECT_TRUE(WriteNumberList("1-25", small));
  EXPECT_FALSE(WriteNumberList("1", small));
  EXPECT_EQ(small.Length(), 100);
}

}  // namespace
}  // namespace quill
