#include "platform/terminal_console.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <string>
#include <thread>

#include "support/test_terminal.h"

namespace quill {
namespace {

using testing::CapturePipe;
using testing::PseudoTerminal;

// A bound on waiting for what the console wrote to reach the terminal's
// screen side, reached only when it never does.
constexpr int kScreenArrivesMs = 60 * 1000;
// A bound on waiting for a cursor-position report that the test's own
// thread sends, reached only when it never does.
constexpr int kWaitForTheAnswerMs = 10 * 60 * 1000;

TEST(TerminalConsoleTest, WritesAnsiSequences) {
  CapturePipe pipe;
  {
    TerminalConsole console(pipe.write_fd(), -1, false);
    console.Clear();
    console.SetColor(12, 1);  // light red on blue
    console.SetColor(3, 9);   // cyan; background 9 folds to blue
    console.SetColor(28, 0);  // light red blinking on black
    console.MoveTo(5, 13);
    console.Write("AB");
    EXPECT_EQ(pipe.Take(),
              "\x1b[2J\x1b[H"
              "\x1b[0;91;44m"
              "\x1b[0;36;44m"
              "\x1b[0;5;91;40m"
              "\x1b[5;13H"
              "AB");
    console.SetColor(8, 7);  // dark grey on light grey
    console.WriteLine("\xB0");
    EXPECT_EQ(pipe.Take(), "\x1b[0;90;47m\xB0\n");
  }
  // The shell gets its own colours back.
  EXPECT_EQ(pipe.Take(), "\x1b[0m");
}

TEST(TerminalConsoleTest, TranslatesTextForAUtf8Terminal) {
  CapturePipe pipe;
  TerminalConsole console(pipe.write_fd(), -1, true);
  console.Write("\xC3\xDB");
  EXPECT_EQ(pipe.Take(), "\xE2\x94\x9C\xE2\x96\x88");
}

TEST(TerminalConsoleTest, TracksTheRowWhenTheTerminalCannotBeAsked) {
  CapturePipe pipe;
  TerminalConsole console(pipe.write_fd(), -1, false);
  console.Clear();
  console.WriteLine("one");
  console.WriteLine("two");
  EXPECT_EQ(console.CursorRow(), 3);
  console.MoveTo(24, 1);
  console.Write(std::string(80, 'x'));
  EXPECT_EQ(console.CursorRow(), 24);  // the cursor waits in the last column
  console.WriteLine("y");              // wraps to row 25, then the screen scrolls
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(pipe.Take().find("\x1b[6n"), std::string::npos);
}

TEST(TerminalConsoleTest, ReadsTheRowFromACursorPositionReport) {
  PseudoTerminal terminal;
  // However slowly the answering thread is scheduled, its answer arrives
  // before the console gives up: the row then comes from the report, not
  // from the tracked row.
  TerminalConsole console(terminal.terminal_fd(), terminal.terminal_fd(), false,
                          kWaitForTheAnswerMs);
  const unsigned modes_before = terminal.LocalModes();
  std::string request;
  std::thread user_terminal([&terminal, &request] {
    request = terminal.ReadScreen(kWaitForTheAnswerMs);
    // A key typed just before the answer does not confuse it.
    terminal.Type("\x1b[A\x1b[17;5R");
  });
  const int row = console.CursorRow();
  user_terminal.join();
  EXPECT_EQ(request, "\x1b[6n");
  EXPECT_EQ(row, 17);
  EXPECT_EQ(terminal.LocalModes(), modes_before);  // echo and line mode back at once
}

TEST(TerminalConsoleTest, FallsBackToTheTrackedRowWhenNoReportComes) {
  PseudoTerminal terminal;
  TerminalConsole console(terminal.terminal_fd(), terminal.terminal_fd(), false);
  console.MoveTo(7, 1);
  EXPECT_EQ(console.CursorRow(), 7);
  EXPECT_NE(terminal.ReadScreenThrough("\x1b[6n", kScreenArrivesMs).find("\x1b[6n"),
            std::string::npos);
  // A terminal that did not answer once is not asked again.
  console.WriteLine("");
  EXPECT_EQ(console.CursorRow(), 8);
  console.Write("end");
  const std::string screen = terminal.ReadScreenThrough("end", kScreenArrivesMs);
  ASSERT_NE(screen.find("end"), std::string::npos);
  EXPECT_EQ(screen.find("\x1b[6n"), std::string::npos);
}

}  // namespace
}  // namespace quill
