#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(Cp437Test, BytesShowAsTheirGlyphsInUtf8) {
  struct {
    uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0x41, "A"},
      {0x01, "\xE2\x98\xBA"},  // ☺
      {0x14, "\xC2\xB6"},      // ¶
      {0x7F, "\xE2\x8C\x82"},  // ⌂
      {0x80, "\xC3\x87"},      // Ç
      {0x82, "\xC3\xA9"},      // é
      {0x9E, "\xE2\x82\xA7"},  // ₧
      {0xB0, "\xE2\x96\x91"},  // ░
      {0xB3, "\xE2\x94\x82"},  // │
      {0xC9, "\xE2\x95\x94"},  // ╔
      {0xCD, "\xE2\x95\x90"},  // ═
      {0xDB, "\xE2\x96\x88"},  // █
      {0xE1, "\xC3\x9F"},      // ß
      {0xE3, "\xCF\x80"},      // π
      {0xFE, "\xE2\x96\xA0"},  // ■
      {0xFF, "\xC2\xA0"},      // no-break space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int{c.byte};
  }
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");  // ╔═╗
}

TEST(Cp437Test, PrintableBytesSurviveTheRoundTrip) {
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    std::string text(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(text)), text) << byte;
  }
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8("\x14\x15")), "\x14\x15");
}

TEST(Cp437Test, Utf8BecomesCodePage437WithQuestionMarks) {
  struct {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"Hello, World!\t\r\n", "Hello, World!\t\r\n"},
      {"caf\xC3\xA9 M\xC3\xBCller \xC3\x85", "caf\x82 M\x81ller \x8F"},
      {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xDA\xC4\xBF"},  // ┌─┐
      {"\xC2\xA7 5", "\x15 5"},                                  // §
      {"\xE2\x82\xAC 5", "? 5"},                                 // € is not in the code page
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},                        // two CJK characters
      {"\xF0\x9F\x98\x80!", "?!"},                               // emoji, four bytes
      {"\xE2\x98\xBA", "?"},                                     // ☺ would be a control byte
      {"\xFF"
       "A",
       "?A"},         // invalid byte
      {"\xC3", "?"},  // cut-off sequence at the end
      {"\xC3"
       "A",
       "?A"},  // missing continuation
      {"\xE2\x82"
       "A",
       "??A"},
      {"\xC0\xAF", "??"},            // overlong "/"
      {"\xED\xA0\x80", "???"},       // surrogate
      {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
      {"\x80", "?"},                 // stray continuation
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
}  // namespace quill
