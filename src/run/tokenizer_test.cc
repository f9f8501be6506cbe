/*
 * Tests the tokenizer against typed lines and their upper-cased tokens. It also checks that the
 * typed list keeps letter case, that the token limit holds, and how the argument text is prepared.
 */
#include "run/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

using Tokens = std::vector<std::string>;

// Fails the test if a line is refused or if the two lists differ in length. Only the upper-cased
// list is returned for comparison.
Tokens Split(const std::string& typed) {
  CommandTokens tokens;
  EXPECT_TRUE(TokenizeCommandLine(typed, tokens)) << typed;
  EXPECT_EQ(tokens.tokens.size(), tokens.typed.size());
  return tokens.tokens;
}

TEST(TokenizerTest, SplitsAsTheBbsCommandLineIsRead) {
  struct Case {
    std::string typed;
    Tokens tokens;
  };
  // In "-M -5" a hyphen before a digit joins the token before it even across a blank. The pending
  // blank then starts "5" as a token of its own. An unclosed quote runs to the end of the line,
  // whose trailing blanks were trimmed first. The first character opens the first token unchecked,
  // so a leading quote opens no quoted text.
  const Case cases[] = {
      {"i -c1 file.txt", {"I", "-C1", "FILE.TXT"}},
      {"I -C1-5 -A", {"I", "-C1-5", "-A"}},
      {"I-C5", {"I", "-C5"}},
      {"O OUT.TXT -M -5", {"O", "OUT.TXT", "-M-", "5"}},
      {"I -S\"HELLO  WORLD\" A.TXT", {"I", "-S\"HELLO  WORLD\"", "A.TXT"}},
      {"I -S\"OPEN  TO -THE END  ", {"I", "-S\"OPEN  TO -THE END"}},
      {"  O  X.TXT  ", {"O", "X.TXT"}},
      {"IO X", {"IO", "X"}},
      {"\"I X", {"\"I", "X"}},
      {"", {}},
      {"   ", {}},
      // A hyphen inside a word stays in it: paths and file names keep their
      // hyphens (a hyphen after a blank, or right after the mode, still
      // opens an option).
      {"O -C0 /tmp/a/x-y/out.txt", {"O", "-C0", "/TMP/A/X-Y/OUT.TXT"}},
      {"I -AC:\\UP\\MY-FILE.TXT -C1 IN-1.TXT", {"I", "-AC:\\UP\\MY-FILE.TXT", "-C1", "IN-1.TXT"}},
      {"O OUT.TXT -L", {"O", "OUT.TXT", "-L"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.typed), c.tokens) << c.typed;
}

TEST(TokenizerTest, TypedKeepsTheLetterCase) {
  CommandTokens tokens;
  ASSERT_TRUE(TokenizeCommandLine("o -Z\"zip -q\" Out.txt", tokens));
  EXPECT_EQ(tokens.tokens, (Tokens{"O", "-Z\"ZIP -Q\"", "OUT.TXT"}));
  EXPECT_EQ(tokens.typed, (Tokens{"o", "-Z\"zip -q\"", "Out.txt"}));
}

// Twenty-nine tokens plus the mode make thirty and are accepted. A thirty-first makes the call
// return false, and both lists stop at thirty with T30 last.
TEST(TokenizerTest, ThirtyTokensFitTheThirtyFirstIsRefused) {
  std::string line = "O";
  for (int i = 2; i <= 30; ++i) line += " T" + std::to_string(i);
  CommandTokens tokens;
  EXPECT_TRUE(TokenizeCommandLine(line, tokens));
  EXPECT_EQ(tokens.count(), 30);
  EXPECT_FALSE(TokenizeCommandLine(line + " T31", tokens));
  EXPECT_EQ(tokens.count(), 30);
  EXPECT_EQ(tokens.typed.size(), 30u);
  EXPECT_EQ(tokens.tokens.back(), "T30");
}

// Leading blanks go and trailing ones stay. Everything from the carriage return on is dropped,
// including text after it.
TEST(ArgumentTextTest, LeadingBlanksGoTrailingStayCutAtCarriageReturn) {
  EXPECT_EQ(PrepareArgumentText("  i -c99 file.txt  "), "I -C99 FILE.TXT  ");
  EXPECT_EQ(PrepareArgumentText("o x.txt\r -a"), "O X.TXT");
  EXPECT_EQ(TypedArgumentText("  o Out.txt "), "o Out.txt ");
  // Only a to z change: code page 437 letters stay as they are.
  EXPECT_EQ(PrepareArgumentText("i \x84z.txt"), "I \x84Z.TXT");
}

}  // namespace
}  // namespace quill
