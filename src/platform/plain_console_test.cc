#include "platform/plain_console.h"

#include <gtest/gtest.h>

#include "support/test_terminal.h"

namespace quill {
namespace {

TEST(PlainConsoleTest, WritesPlainLinesAndPadsMovesAlongTheLine) {
  testing::CapturePipe pipe;
  PlainConsole console(pipe.write_fd(), false);
  EXPECT_FALSE(console.UpdatesInPlace());
  console.Clear();
  console.SetColor(9, 0);
  console.Write(
      "\xB3"
      "ab");
  console.MoveTo(console.CursorRow(), 7);  // a border placed by column
  console.WriteLine("\xB3");
  console.MoveTo(1, 1);  // other moves have no effect
  console.MoveTo(2, 1);
  EXPECT_EQ(console.CursorRow(), 2);
  console.Write("x");
  console.MoveTo(2, 1);  // no going back
  console.Clear();       // a new screen starts on its own line
  console.WriteLine("end");
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(pipe.Take(),
            "\xB3"
            "ab   \xB3\nx\nend\n");
}

TEST(PlainConsoleTest, TranslatesTextLikeTheTerminal) {
  testing::CapturePipe pipe;
  PlainConsole console(pipe.write_fd(), true);
  console.WriteLine("\xCD");
  EXPECT_EQ(pipe.Take(), "\xE2\x95\x90\n");
}

}  // namespace
}  // namespace quill
