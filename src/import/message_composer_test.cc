#include "import/message_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/block_count.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/direct_file_system.h"

namespace quill {
namespace {

using namespace std::string_literals;
using testing::CurrentDirectoryScope;

constexpr char kSep = '\xE3';

struct Part {
  std::string text;  // the part's text, before padding
  int16_t partNumber;
};

class MessageComposerTest : public ::testing::Test {
 protected:
  // Composes every part of `input` (file content) and returns them.
  // `separator` is the board's line separator.
  std::vector<Part> ComposeAll(const std::string& input, int maxLines = 99,
                               const std::string& tagline = "", int extendedHeaders = 0,
                               char separator = kSep) {
    WriteHostFile(dir_.Join("INPUT.TXT"), input);
    MessageComposer composer(files_, maxLines, tagline,
                             std::count(tagline.begin(), tagline.end(), separator), separator);
    EXPECT_TRUE(composer.StartFile("INPUT.TXT").ok());
    std::vector<Part> parts;
    ComposeStatus status = ComposeStatus::kInputRemains;
    std::string text = "LEFT FROM THE PART BEFORE";
    while (status == ComposeStatus::kInputRemains && parts.size() < 1000) {
      status = composer.ComposeMessageText(&text, extendedHeaders);
      EXPECT_NE(status, ComposeStatus::kInputFailed);
      EXPECT_NE(status, ComposeStatus::kNoRoom);
      parts.push_back({text, composer.PartNumber()});
    }
    replaced_ = composer.ReplacedCharacters();
    return parts;
  }

  static std::string Lines(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += "LINE " + std::to_string(i) + "\r\n";
    return text;
  }
  static std::string Stored(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += "LINE " + std::to_string(i) + kSep;
    return text;
  }

  TempDir dir_;
  CurrentDirectoryScope inside_{dir_.path()};
  DirectFileSystem files_;
  size_t replaced_ = 0;  // of the last file composed
};

TEST_F(MessageComposerTest, ShortTextIsOneMessage) {
  std::vector<Part> parts = ComposeAll(Lines(1, 10));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].partNumber, 0);
  EXPECT_EQ(parts[0].text, Stored(1, 10));
}

TEST_F(MessageComposerTest, LineBudgetSplitsIntoContinuedParts) {
  const std::string tagline = "----"s + kSep + "THANKS"s + kSep;
  std::vector<Part> parts = ComposeAll(Lines(1, 200), 99, tagline);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].text, Stored(1, 97) + tagline);
  EXPECT_EQ(parts[1].text, "(continued)"s + kSep + kSep + Stored(98, 192) + tagline);
  EXPECT_EQ(parts[2].text, "(continued)"s + kSep + kSep + Stored(193, 200) + tagline);
  EXPECT_EQ(parts[0].partNumber, 1);
  EXPECT_EQ(parts[1].partNumber, 2);
  EXPECT_EQ(parts[2].partNumber, 3);
}

TEST_F(MessageComposerTest, TextFillingTheBudgetExactlyMakesNoEmptyContinuation) {
  const std::string tagline = "----"s + kSep + "THANKS"s + kSep;
  std::vector<Part> parts = ComposeAll(Lines(1, 97), 99, tagline);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].partNumber, 0);
  EXPECT_EQ(parts[0].text, Stored(1, 97) + tagline);
}

TEST_F(MessageComposerTest, EmptyLinesAndLoneLineFeeds) {
  std::vector<Part> parts = ComposeAll("FIRST\r\n\r\nTHIRD\nLAST");
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].text, "FIRST"s + kSep + kSep + "THIRD" + kSep + "LAST" + kSep);
}

TEST_F(MessageComposerTest, LineLongerThanAWholePartIsSplitNeverCut) {
  std::string longLine;
  for (int i = 0; i < 70000; ++i) longLine += static_cast<char>('A' + i % 26);
  std::vector<Part> parts = ComposeAll("SHORT\r\n" + longLine + "\r\nEND\r\n", 32000, "", 2);
  const size_t room = MaxTextLength(2);
  const std::string continued = "(continued)"s + kSep + kSep;
  ASSERT_EQ(parts.size(), 4u);
  // The short line stays alone: the long one starts the next part.
  EXPECT_EQ(parts[0].text, "SHORT"s + kSep);
  std::string rejoined;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& text = parts[i].text;
    EXPECT_LE(text.size(), room);
    ASSERT_EQ(text.substr(0, continued.size()), continued);
    EXPECT_EQ(parts[i].partNumber, static_cast<int16_t>(i + 1));
    rejoined += text.substr(continued.size());
  }
  EXPECT_EQ(parts[1].text.size(), room);
  EXPECT_EQ(parts[2].text.size(), room);
  // Each piece is stored as a line of its own; together they are the line.
  std::string pieces = rejoined;
  std::erase(pieces, kSep);
  EXPECT_EQ(pieces, longLine + "END");
  EXPECT_EQ(std::count(rejoined.begin(), rejoined.end(), kSep), 4);
}

// Every part, tagline included, stays within the line limit: a tagline that
// leaves fewer than three lines ("(continued)", its empty line and one line
// of text) is refused, one that leaves three makes parts of one line.
TEST_F(MessageComposerTest, TaglineCountsAgainstTheLineLimit) {
  const std::string tagline = "----"s + kSep + "T"s + kSep;
  EXPECT_FALSE(TaglineLeavesRoom(4, 2));
  EXPECT_TRUE(TaglineLeavesRoom(5, 2));
  EXPECT_FALSE(TaglineLeavesRoom(60, 70));
  std::vector<Part> parts = ComposeAll(Lines(1, 5), 5, tagline);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].text, Stored(1, 3) + tagline);
  EXPECT_EQ(parts[1].text, "(continued)"s + kSep + kSep + Stored(4, 4) + tagline);
  EXPECT_EQ(parts[2].text, "(continued)"s + kSep + kSep + Stored(5, 5) + tagline);
  for (const Part& part : parts) EXPECT_EQ(std::count(part.text.begin(), part.text.end(), kSep), 5);

  WriteHostFile(dir_.Join("INPUT.TXT"), Lines(1, 5));
  MessageComposer composer(files_, 4, tagline, 2, kSep);
  ASSERT_TRUE(composer.StartFile("INPUT.TXT").ok());
  std::string text;
  EXPECT_EQ(composer.ComposeMessageText(&text, 0), ComposeStatus::kNoRoom);
}

TEST_F(MessageComposerTest, LongestTaglineStillLeavesOneCharacterPerPart) {
  const std::string tagline(MaxTaglineLength(), 'T');
  std::vector<Part> parts = ComposeAll("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n", 32000, tagline, 4);
  // The first part holds 14 characters, every continuation one.
  ASSERT_EQ(parts.size(), 13u);
  EXPECT_EQ(parts[0].text, "ABCDEFGHIJKLMN"s + kSep + tagline);
  EXPECT_EQ(parts[12].text, "(continued)"s + kSep + kSep + "Z" + kSep + tagline);
  for (const Part& part : parts) EXPECT_EQ(part.text.size(), MaxTextLength(4));
}

TEST_F(MessageComposerTest, TaglineLargerThanAnyPartIsRefused) {
  WriteHostFile(dir_.Join("INPUT.TXT"), "TEXT\r\n");
  MessageComposer composer(files_, 99, std::string(MaxTaglineLength() + 1, 'T'), 0, kSep);
  ASSERT_TRUE(composer.StartFile("INPUT.TXT").ok());
  std::string text;
  EXPECT_EQ(composer.ComposeMessageText(&text, 4), ComposeStatus::kNoRoom);
}

// An endless text ends with the last part a part number can count.
TEST_F(MessageComposerTest, PartsEndAtTheLastPartNumber) {
  WriteHostFile(dir_.Join("INPUT.TXT"), std::string(kMaxPartNumber + 10, '\n'));
  MessageComposer composer(files_, 3, "", 0, kSep);
  ASSERT_TRUE(composer.StartFile("INPUT.TXT").ok());
  std::string text;
  ComposeStatus status = ComposeStatus::kInputRemains;
  int parts = 0;
  while (status == ComposeStatus::kInputRemains) {
    status = composer.ComposeMessageText(&text, 0);
    if (status == ComposeStatus::kInputRemains) ++parts;
  }
  EXPECT_EQ(status, ComposeStatus::kTooManyParts);
  EXPECT_EQ(parts, kMaxPartNumber);
  EXPECT_EQ(composer.PartNumber(), kMaxPartNumber);
}

// The BBS shows every 0xE3 as a line break: a text of 60 lines holding one
// each is 120 lines, and no part may hold more than the limit of 60.
TEST_F(MessageComposerTest, SeparatorBytesInTheInputCountAsLines) {
  std::string input;
  std::string stored;
  for (int i = 1; i <= 60; ++i) {
    const std::string line = "L" + std::to_string(i) + kSep + "PI";
    input += line + "\r\n";
    stored += line + kSep;
  }
  std::vector<Part> parts = ComposeAll(input, 60);
  const std::string continued = "(continued)"s + kSep + kSep;
  ASSERT_EQ(parts.size(), 3u);
  std::string rejoined;
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_LE(std::count(parts[i].text.begin(), parts[i].text.end(), kSep), 60) << i;
    rejoined += i == 0 ? parts[i].text : parts[i].text.substr(continued.size());
  }
  EXPECT_EQ(rejoined, stored);
  // A line breaks at its separator, never in the middle of its text.
  EXPECT_EQ(parts[0].text, stored.substr(0, stored.find("L31")));
  // A separator closing the text still leaves the empty line after it.
  EXPECT_EQ(ComposeAll("END"s + kSep)[0].text, "END"s + kSep + kSep);
}

// A text in UTF-8 reaches the BBS in code page 437; a text in any other form
// (code page 437, or bytes that are no valid UTF-8) is stored as it is.
TEST_F(MessageComposerTest, Utf8TextIsStoredInCodePage437) {
  const struct {
    std::string input;
    std::string stored;
    size_t replaced;
  } cases[] = {
      {"Caf\xC3\xA9 \xE2\x80\x94 \xE2\x82\xAC 5\r\n", "Caf\x82 ? ? 5"s + kSep, 2},
      // pi, whose byte is the separator 0xE3, is a letter, not a line break
      {"pi \xCF\x80 Japan\r\n", "pi ? Japan"s + kSep, 1},
      {"\xCF\x80 \xE2\x95\x94\r\n", "? \xC9"s + kSep, 1},
      {"Caf\x82 \xC9\xCD\r\n", "Caf\x82 \xC9\xCD"s + kSep, 0},
      {"Caf\xC3\xA9 then \x82\r\n", "Caf\xC3\xA9 then \x82"s + kSep, 0},
      {"PLAIN\r\n", "PLAIN"s + kSep, 0},
  };
  for (const auto& c : cases) {
    std::vector<Part> parts = ComposeAll(c.input);
    ASSERT_EQ(parts.size(), 1u) << c.input;
    EXPECT_EQ(parts[0].text, c.stored) << c.input;
    EXPECT_EQ(replaced_, c.replaced) << c.input;
  }
}

// A "foreign" board ends message lines with CR: 0xE3 is a letter there, in
// the input and from a UTF-8 pi, and the parts' lines, "(continued)" and the
// line count follow CR.
TEST_F(MessageComposerTest, ForeignBoardEndsLinesWithCarriageReturn) {
  const std::string tagline = "----\rTHANKS\r";
  std::vector<Part> parts = ComposeAll("A\xE3\x42\r\n\r\nL3\rL4\n", 5, tagline, 0, '\r');
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].text, "A\xE3\x42\r\rL3\r" + tagline);
  EXPECT_EQ(parts[1].text, "(continued)\r\rL4\r" + tagline);
  parts = ComposeAll("pi \xCF\x80\n", 5, "", 0, '\r');
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].text, "pi \xE3\r");
  EXPECT_EQ(replaced_, 0u);
}

}  // namespace
}  // namespace quill
