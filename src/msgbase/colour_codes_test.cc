#include "msgbase/colour_codes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quill {
namespace {

// The lines of one message as the reader gives them: each run's text, after
// "{XX}" (hex) where its colour differs from the run before, "{--}" for the
// screen's own colour; lines separated by "|".
std::string Read(const std::vector<std::string>& lines) {
  ColourCodeReader reader;
  std::vector<ColourRun> runs;
  std::string shown;
  int colour = kNoColour;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) shown += '|';
    reader.ReadLine(lines[i], runs);
    for (const ColourRun& run : runs) {
      EXPECT_FALSE(run.text.empty());
      if (run.colour != colour) {
        char code[8];
        std::snprintf(code, sizeof code, "{%02X}", run.colour);
        shown += run.colour == kNoColour ? std::string("{--}") : std::string(code);
        colour = run.colour;
      }
      shown += run.text;
    }
  }
  return shown;
}

TEST(ColourCodeReaderTest, ColourCodes) {
  struct Case {
    std::vector<std::string> lines;
    std::string shown;
  };
  const Case cases[] = {
      {{"Hello"}, "Hello"},
      {{""}, ""},
      // At the start, in the middle and at the end of a line.
      {{"@X1FHello@X07"}, "{1F}Hello"},
      {{"red @X0Calert@X07 done"}, "red {0C}alert{07} done"},
      {{"@X0E@X1FTwo codes"}, "{1F}Two codes"},
      {{"@X1fLower hex digits"}, "{1F}Lower hex digits"},
      // Not two hex digits after @X: text.
      {{"a@Xb.c @XZZ @X1 @x1F @X"}, "a@Xb.c @XZZ @X1 @x1F @X"},
      {{"@X1G@XG1"}, "@X1G@XG1"},
      {{"mail@@X0Ahost"}, "mail@{0A}host"},
      // A code cut by a line separator is text on both lines.
      {{"one @X1", "F two", "@", "X1F"}, "one @X1|F two|@|X1F"},
      // The colour carries to the next lines of the message.
      {{"@X0AGreen", "still green", "@X07grey"}, "{0A}Green|still green|{07}grey"},
      // @X00 remembers the colour in force, @XFF returns to it.
      {{"@X1FA@X00@X4EB@XFFC"}, "{1F}A{4E}B{1F}C"},
      {{"@X1FA@X00", "@X4EB", "@XFFC"}, "{1F}A|{4E}B|{1F}C"},
      {{"@X00@X1FA@XFFB"}, "{1F}A{--}B"},
      {{"@X1FA@XFFB"}, "{1F}A{--}B"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.lines), c.shown) << c.lines.front();
}

TEST(ColourCodeReaderTest, ActionMacrosShowNothingValueMacrosStay) {
  struct Case {
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {"@CLS@Hello@PAUSE@ there@BEEP@", "Hello there"},
      {"@MORE@@WAIT@@POFF@@PON@@QOFF@@QON@@AUTOMORE@@CLREOL@@HANGUP@", ""},
      {"@POS:40@x@DELAY:5@y@POS:1@z@DELAY:100@", "xyz"},
      // Not actions: no digits, too many, lower case, unknown names.
      {"@POS:@ @POS:1234@ @DELAY:x@ @cls@ @CLEAR@", "@POS:@ @POS:1234@ @DELAY:x@ @cls@ @CLEAR@"},
      // Values of the reader stay as typed.
      {"Hi @USER@, today is @DATE@", "Hi @USER@, today is @DATE@"},
      {"user@example.com @@CLS@", "user@example.com @"},
      {"@X0A@CLS@green", "{0A}green"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read({c.line}), c.shown) << c.line;
}

TEST(ColourCodeReaderTest, RunsPointIntoTheLine) {
  const std::string line = "ab@X1Fcd";
  ColourCodeReader reader;
  std::vector<ColourRun> runs;
  reader.ReadLine(line, runs);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text.data(), line.data());
  EXPECT_EQ(runs[0].colour, kNoColour);
  EXPECT_EQ(runs[1].text.data(), line.data() + 6);
  EXPECT_EQ(runs[1].colour, 0x1F);
  EXPECT_EQ(reader.colour(), 0x1F);
}

}  // namespace
}  // namespace quill
