#include "platform/utf8_decoder.h"

#include <gtest/gtest.h>

#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/file_results.h"

namespace quill {
namespace {

// The decoder fed `text` one byte at a time: every sequence is cut.
std::string DecodeByBytes(const std::string& text, Utf8Decoder& decoder) {
  std::string out;
  for (char c : text) decoder.Decode(std::string_view(&c, 1), &out);
  decoder.Finish(&out);
  return out;
}

TEST(Utf8DecoderTest, CharactersCutBetweenPieces) {
  const struct {
    std::string utf8;
    std::string cp437;
    size_t replaced;
    bool valid;
  } cases[] = {
      {"Caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80!", "Caf\x82 ?\x3F!", 2, true},
      {"\xE2\x95\x94\xE2\x95\x90\xCF\x80", "\xC9\xCD\xE3", 0, true},
      {"A\x82z", "A?z", 1, false},            // a byte of code page 437
      {"\xC3(", "?(", 1, false},              // a sequence broken off
      {"\xC0\xAF", "??", 2, false},           // an overlong form
      {"end\xE2\x82", "end?\x3F", 2, false},  // cut off by the end of the text
  };
  for (const auto& c : cases) {
    Utf8Decoder whole;
    std::string out;
    whole.Decode(c.utf8, &out);
    whole.Finish(&out);
    EXPECT_EQ(out, c.cp437) << c.utf8;
    Utf8Decoder bytes;
    EXPECT_EQ(DecodeByBytes(c.utf8, bytes), c.cp437) << c.utf8;
    EXPECT_EQ(bytes.replaced(), c.replaced) << c.utf8;
    EXPECT_EQ(bytes.valid(), c.valid) << c.utf8;
  }
}

TEST(Utf8DecoderTest, PiOnABoardWhoseSeparatorItIsBecomesAQuestionMark) {
  // "pi \u03C0 Japan": pi's code page 437 byte is 0xE3.
  const std::string text = "pi \xCF\x80 Japan\r";
  Utf8Decoder ordinary('\xE3');
  EXPECT_EQ(DecodeByBytes(text, ordinary), "pi ? Japan\r");
  EXPECT_EQ(ordinary.replaced(), 1u);
  EXPECT_TRUE(ordinary.valid());
  // A board that ends lines with CR keeps pi's byte; the ASCII CR stays.
  Utf8Decoder foreign('\r');
  EXPECT_EQ(DecodeByBytes(text, foreign), "pi \xE3 Japan\r");
  EXPECT_EQ(foreign.replaced(), 0u);
}

TEST(Utf8DecoderTest, WhichFilesAreUtf8) {
  TempDir dir;
  DirectFileSystem files;
  std::string ascii(70000, 'a');
  const struct {
    std::string content;
    bool utf8;
  } cases[] = {
      {"plain ASCII\r\n", false},
      {"caf\xC3\xA9\r\n", true},
      {ascii + "\xC3\xA9", true},                // beyond ASCII only after the first read
      {"caf\x82\r\n", false},                    // code page 437
      {"caf\xC3\xA9 " + ascii + "\x82", false},  // UTF-8 at first, not further on
  };
  for (const auto& c : cases) {
    WriteHostFile(dir.Join("t.txt"), c.content);
    std::unique_ptr<File> file = OpenedOrNull(files.Open(dir.Join("t.txt"), OpenMode::kRead));
    EXPECT_EQ(IsUtf8BeyondAscii(*file, 0, testing::Count(file->Length())), c.utf8)
        << c.content.substr(0, 20);
  }
}

}  // namespace
}  // namespace quill
