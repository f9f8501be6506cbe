// Ctrl-Z while the status line is drawn on a real terminal. A child process
// watches the keyboard and draws a short export's status line on a
// pseudo-terminal, as the program does, and stops itself before one of the
// console calls the drawings make; the test plays the shell: it writes its
// line while the child is stopped, then "fg" and continues it. Every call is
// taken in turn as the place of the stop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "console/progress.h"
#include "platform/terminal_console.h"
#include "platform/terminal_keyboard.h"
#include "support/ansi_screen.h"
#include "support/screen_double.h"
#include "support/stopping_console.h"
#include "support/test_terminal.h"

namespace quill {
namespace {

using testing::PseudoTerminal;

// A bound on waiting for what was written to reach the terminal's screen
// side, reached only when it never does.
constexpr int kScreenArrivesMs = 60 * 1000;

const std::string kDoneLine = "Done!  Processed:  1 Conference(s) - 8 Message(s)";

// The drawings of a short export. Between them the cursor stands in column 1
// below the line, inside the bar (a bar of whole blocks ends without a line
// break), or has a move to the bar not yet written (a percentage drawn
// already draws nothing).
void DrawAnExport(Console& console) {
  ProgressLine line;
  BeginStatusLine(console, line, StatusKind::kExport);
  ShowConferenceNumber(console, line, 3);
  DrawProgressBar(console, line, 1, 2);  // blocks, then a shade and a line break
  ShowMessageCount(console, line, 7);
  DrawProgressBar(console, line, 2, 2);  // blocks alone
  DrawProgressBar(console, line, 2, 2);  // a cursor move alone
  ShowMessageCount(console, line, 8);
  ShowDoneLine(console, line, 1, 8);
}

int DrawingCalls() {
  ScreenDouble screen;
  StoppingConsole counting(screen, -1);
  DrawAnExport(counting);
  return counting.calls();
}

// The child: draws with a stop before call `stop_before` (before the first
// drawing when negative, after the last one when there are fewer calls),
// then ends.
[[noreturn]] void DrawWithAStop(int terminal_fd, int stop_before) {
  TerminalKeyboard keyboard(terminal_fd, terminal_fd);
  keyboard.StartWatching();
  TerminalConsole terminal(terminal_fd, -1, false);
  StoppingConsole console(terminal, stop_before);
  if (stop_before < 0) console.Stop();
  DrawAnExport(console);
  console.Stop();
  keyboard.StopWatching();
  _exit(0);
}

void ShellWrites(const PseudoTerminal& terminal, std::string_view text) {
  ASSERT_EQ(write(terminal.terminal_fd(), text.data(), text.size()),
            static_cast<ssize_t>(text.size()));
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool IsStatusLine(const std::string& row) {
  return row.rfind("Working... \xB4", 0) == 0 && row.size() > 38 && row[37] == '\xC3' &&
         row.find("[Esc] to cancel") != std::string::npos;
}

TEST(ProgressStopTest, AStopBetweenAnyTwoWritesLeavesTheShellAFreshLine) {
  const int calls = DrawingCalls();
  for (int stop_before = -1; stop_before <= calls; ++stop_before) {
    SCOPED_TRACE("stop before call " + std::to_string(stop_before) + " of " +
                 std::to_string(calls));
    PseudoTerminal terminal;
    const unsigned user_modes = terminal.LocalModes();
    terminal.Type("typed ahead\r");
    ASSERT_TRUE(terminal.WaitUntilTypedArrive(kScreenArrivesMs));
    terminal.ReadScreenThrough("typed ahead\r\n", kScreenArrivesMs);  // the echo
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) DrawWithAStop(terminal.terminal_fd(), stop_before);

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    // Stopped: the terminal in the user's own mode, the keys typed meanwhile
    // not left for the shell.
    EXPECT_EQ(terminal.LocalModes(), user_modes);
    EXPECT_FALSE(terminal.WaitUntilTypedArrive(0));
    ShellWrites(terminal, "[stopped]\n$ fg\n");
    ASSERT_EQ(kill(child, SIGCONT), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ShellWrites(terminal, "[exit]\n");

    // The console starts on the last row, as a shell leaves it; every line
    // then scrolls the screen.
    ScreenDouble screen;
    screen.MoveTo(ScreenDouble::kRows, 1);
    PlayOnScreen(terminal.ReadScreenThrough("[exit]\r\n", kScreenArrivesMs), screen);
    const auto row = [&screen](int number) { return Trimmed(screen.RowText(number)); };
    // From the bottom: the row the cursor stands on, "[exit]", the closing
    // line when the stop came before it, the shell's lines, and above them
    // the line as the stop left it, whole.
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(row(24), "[exit]");
    const bool closed_before_stop = row(23) == "$ fg";
    if (!closed_before_stop) {
      EXPECT_EQ(row(23), kDoneLine);
    }
    const int stopped = closed_before_stop ? 22 : 21;
    EXPECT_EQ(row(stopped), "[stopped]");
    EXPECT_EQ(row(stopped + 1), "$ fg");
    if (closed_before_stop) {
      EXPECT_EQ(row(stopped - 1), kDoneLine);
    } else {
      const std::string old_line = row(stopped - 1);
      EXPECT_TRUE(stop_before < 0 ? old_line.empty() : IsStatusLine(old_line)) << old_line;
    }
    for (int number = 1; number < stopped - 1; ++number) {
      EXPECT_EQ(row(number), "") << "row " << number;
    }
  }
}

}  // namespace
}  // namespace quill
