#include "platform/byte_map.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

// `bytes` repeated to fill a run: true when the map keeps all of it.
bool KeepsPrintable(const ByteMap& map, const std::string& bytes) {
  std::string run;
  while (run.size() < ByteMap::kRunLength) run += bytes;
  return map.PrintablePrefix(reinterpret_cast<const uint8_t*>(run.data())) == ByteMap::kRunLength;
}

TEST(ByteMapTest, ReplacementsAndKeptBytes) {
  ByteMap map;
  EXPECT_EQ(map.Of('A'), "A");
  EXPECT_EQ(map.Of(0), std::string(1, '\0'));
  EXPECT_TRUE(map.Keeps(0xE3));
  map.Set('&', "&amp;");
  map.Set(0xE3, "\xCF\x80");
  map.Set('x', "");
  map.Set('y', "y");
  EXPECT_EQ(map.Of('&'), "&amp;");
  EXPECT_EQ(map.Of(0xE3), "\xCF\x80");
  EXPECT_EQ(map.Of('x'), "");
  EXPECT_FALSE(map.Keeps('&'));
  EXPECT_FALSE(map.Keeps(0xE3));
  EXPECT_FALSE(map.Keeps('x'));
  EXPECT_TRUE(map.Keeps('y'));
  EXPECT_EQ(std::string(map.Entry('&'), ByteMap::kEntryLength), std::string("&amp;\0\0\x05", 8));
}

// The test of a run of bytes at once agrees with the bytes one by one.
TEST(ByteMapTest, PrintableBytesAtOnce) {
  ByteMap map;
  map.Set('<', "&lt;");
  map.Set('"', "&quot;");
  map.Set(0x82, "\xC3\xA9");
  struct Case {
    std::string bytes;
    bool kept;
  };
  const Case cases[] = {
      {"ABCDEFGH", true},
      {" ~abcdef", true},
      {"AB<DEFGH", false},
      {"ABCDEFG\"", false},
      {"\tBCDEFGH", false},
      {"ABCDEFG\x7F", false},
      {"ABC\x1F"
       "EFGH",
       false},
      {"ABCDEF\x80G", false},
      {"ABCDEFG\x82", false},
      {"=;?>!#~{", true},
      {"ABCDEF\xFF"
       "A",
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(KeepsPrintable(map, c.bytes), c.kept) << c.bytes;
  // The first byte that stops, wherever it stands in the run.
  for (size_t i = 0; i < ByteMap::kRunLength; ++i) {
    std::string run(ByteMap::kRunLength, 'A');
    run[i] = '<';
    if (i + 1 < run.size()) run[i + 1] = '\x82';
    EXPECT_EQ(map.PrintablePrefix(reinterpret_cast<const uint8_t*>(run.data())), i);
  }
  // Too many printable bytes changed to test each: never all at once.
  for (char c = 'a'; c <= 'i'; ++c) map.Set(static_cast<uint8_t>(c), "?");
  EXPECT_FALSE(KeepsPrintable(map, "ABCDEFGH"));
}

}  // namespace
}  // namespace quill
