#include "platform/console_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/test_terminal.h"

namespace quill {
namespace {

TEST(ConsoleOutputTest, RecognisesTheNamesOfUtf8) {
  EXPECT_TRUE(CodesetIsUtf8("UTF-8"));
  EXPECT_TRUE(CodesetIsUtf8("utf8"));
  EXPECT_TRUE(CodesetIsUtf8("UTF_8"));
  EXPECT_FALSE(CodesetIsUtf8("ANSI_X3.4-1968"));
  EXPECT_FALSE(CodesetIsUtf8("ISO-8859-1"));
  EXPECT_FALSE(CodesetIsUtf8(""));
}

TEST(ConsoleOutputTest, Utf8ShowsEachByteAsItsCodePage437Glyph) {
  std::string out;
  // Box corner, line, shades, block, e acute, blank-looking 0xFF, the house,
  // a smiley control byte, ASCII and a line feed.
  AppendScreenText("\xDA\xC4\xB0\xB1\xB2\xDB\x82\xFF\x7F\x01 A\n", true, out);
  EXPECT_EQ(out,
            "\xE2\x94\x8C"  // U+250C
            "\xE2\x94\x80"  // U+2500
            "\xE2\x96\x91"  // U+2591
            "\xE2\x96\x92"  // U+2592
            "\xE2\x96\x93"  // U+2593
            "\xE2\x96\x88"  // U+2588
            "\xC3\xA9"      // U+00E9
            "\xC2\xA0"      // U+00A0
            "\xE2\x8C\x82"  // U+2302
            "\xE2\x98\xBA"  // U+263A
            " A\n");
}

// Standard error shows on the screen when it is the console's own terminal.
TEST(ConsoleOutputTest, SameTerminalIsOneTerminalDevice) {
  testing::PseudoTerminal terminal;
  testing::PseudoTerminal other;
  testing::CapturePipe pipe;
  const int again = dup(terminal.terminal_fd());
  ASSERT_GE(again, 0);
  EXPECT_TRUE(SameTerminal(terminal.terminal_fd(), again));
  EXPECT_FALSE(SameTerminal(terminal.terminal_fd(), other.terminal_fd()));
  EXPECT_FALSE(SameTerminal(terminal.terminal_fd(), pipe.write_fd()));
  EXPECT_FALSE(SameTerminal(pipe.write_fd(), pipe.write_fd()));
  close(again);
}

TEST(ConsoleOutputTest, OtherCharacterSetsGetTheBytesButNoControls) {
  std::string out;
  AppendScreenText("\xDA\x1B[2J\x07\r\n", false, out);
  EXPECT_EQ(out, "\xDA?[2J?\r\n");
}

}  // namespace
}  // namespace quill
