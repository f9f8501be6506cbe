/*
 * Checks how the DOS-style argument text is rebuilt. A table pairs argument lists with the exact
 * text they must join into. Further tests cover the argv entry points, which convert UTF-8 to code
 * page 437 before requoting and keep each argument's bytes as typed.
 */
#include "platform/argv_text.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// One row of the table: the arguments after the program name and the text RebuildArgumentText must
// give for them.
struct RebuildCase {
  std::vector<std::string> arguments;
  std::string text;
};

class RebuildArgumentTextTest : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(RebuildArgumentTextTest, GivesTheTextAsTypedAtTheDosPrompt) {
  EXPECT_EQ(RebuildArgumentText(GetParam().arguments), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RebuildArgumentTextTest,
    ::testing::Values(RebuildCase{{}, ""}, RebuildCase{{"I"}, "I"},
                      RebuildCase{{"I", "-SHELLO WORLD", "-C1", "MSG.TXT"},
                                  "I -S\"HELLO WORLD\" -C1 MSG.TXT"},
                      RebuildCase{{"i", "-sHello", "-fJohn Doe", "-tAll"},
                                  "i -s\"Hello\" -f\"John Doe\" -t\"All\""},
                      RebuildCase{{"I", "-S\"A B\""}, "I -S\"A B\""},
                      RebuildCase{{"I", "-SA\"B"}, "I -SA\"B"},
                      RebuildCase{{"I", "-I@TAGS.TXT"}, "I -I@TAGS.TXT"},
                      RebuildCase{{"I", "-ITHANKS"}, "I -I\"THANKS\""},
                      RebuildCase{{"I", "-A", "file"}, "I -A file"},
                      RebuildCase{{"I", "-Afile.zip", "-R", "-TS X"}, "I -Afile.zip -R -T\"S X\""},
                      RebuildCase{{"I", "-S"}, "I -S"},
                      RebuildCase{{"O", "-Zzip -q", "OUT.TXT"}, "O -Z\"zip -q\" OUT.TXT"},
                      RebuildCase{{"o", "-tsSome Text", "-ftBob", "-uJohn Doe"},
                                  "o -ts\"Some Text\" -ft\"Bob\" -u\"John Doe\""},
                      RebuildCase{{"O", "-F", "-T", "-FT", "-U"}, "O -F -T -FT -U"},
                      RebuildCase{{"O", "-FX", "-TY"}, "O -F\"X\" -T\"Y\""},
                      RebuildCase{{"O", "-SET", "-SETL10", "-ITAG", "-C1-5", "-MS"},
                                  "O -SET -SETL10 -ITAG -C1-5 -MS"},
                      // A file name with blanks stays one token.
                      RebuildCase{{"O", "-C1", "My Exports/today.txt"},
                                  "O -C1 \"My Exports/today.txt\""},
                      RebuildCase{{"I", "-Amy file.zip", "-i@my tags", "@my list", "a b"},
                                  "I -A\"my file.zip\" -i@\"my tags\" @\"my list\" \"a b\""},
                      RebuildCase{{"O", "-A", "x\"y z"}, "O -A x\"y z"},
                      // Without a mode nothing is requoted.
                      RebuildCase{{"X", "-SHELLO WORLD"}, "X -SHELLO WORLD"},
                      RebuildCase{{"IO", "-SHELLO WORLD"}, "IO -SHELLO WORLD"}));

TEST(ArgumentTextFromArgvTest, ConvertsUtf8ToCodePage437BeforeRequoting) {
  const char* argv[] = {"quillpcb", "i", "-S\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9.txt"};
  // The characters are converted to code page 437 first, and a character the code page lacks
  // becomes "?"; only then is the -S value wrapped, so the quotes enclose the converted bytes.
  EXPECT_EQ(ArgumentTextFromArgv(4, argv), "i -S\"\x82t\x82 ?\" caf\x82.txt");
  const char* program_only[] = {"quillpcb"};
  // Only the program name: nothing follows it, so the text is empty.
  EXPECT_EQ(ArgumentTextFromArgv(1, program_only), "");
}

TEST(CommandLineFromArgvTest, KeepsEachArgumentAsTypedBesideItsRebuiltForm) {
  const char* argv[] = {"quillpcb", "o", "-tsCaf\xC3\xA9", "Caf\xC3\xA9 list.txt"};
  CommandLine line = CommandLineFromArgv(4, argv);
  EXPECT_EQ(line.text, "o -ts\"Caf\x82\" \"Caf\x82 list.txt\"");
  // The mode is an argument too, so three arguments give three entries. Entry 2 is quoted and
  // converted in its rebuilt form but keeps argv's UTF-8 bytes in typed.
  ASSERT_EQ(line.arguments.size(), 3u);
  EXPECT_EQ(line.arguments[1].rebuilt, "-ts\"Caf\x82\"");
  EXPECT_EQ(line.arguments[2].rebuilt, "\"Caf\x82 list.txt\"");
  EXPECT_EQ(line.arguments[2].typed, "Caf\xC3\xA9 list.txt");
}

}  // namespace
}  // namespace quill
