#include "platform/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/test_terminal.h"

namespace quill {
namespace {

using testing::PseudoTerminal;

constexpr unsigned kKeyModeCleared = ICANON | ECHO;

// A bound on waiting for typed keys to reach the program's side, reached only
// when they never do.
constexpr int kKeysArriveMs = 60 * 1000;

// Long enough for a pending Esc to count as a lone one.
void WaitPastEscTimeout() {
  std::this_thread::sleep_for(std::chrono::milliseconds(EscParser::kEscTimeoutMs + 20));
}

TEST(TerminalKeyboardTest, WatchesInKeyModeAndRestoresTheTerminal) {
  PseudoTerminal terminal;
  const unsigned user_modes = terminal.LocalModes();
  ASSERT_EQ(user_modes & kKeyModeCleared, kKeyModeCleared);
  {
    TerminalKeyboard keyboard(terminal.terminal_fd());
    keyboard.StartWatching();
    EXPECT_EQ(terminal.LocalModes() & kKeyModeCleared, 0u);
    EXPECT_NE(terminal.LocalModes() & ISIG, 0u);  // Ctrl-C still interrupts
    keyboard.StopWatching();
    EXPECT_EQ(terminal.LocalModes(), user_modes);
    keyboard.StartWatching();
  }
  EXPECT_EQ(terminal.LocalModes(), user_modes);  // restored on destruction
}

// Ctrl-Z and Ctrl-C typed while watching leave the output on its way to the
// screen alone, so a drawing the program has finished is shown whole
// whenever the key lands. (The terminal here is no process's controlling
// one: the keys raise no signal, but the terminal reacts to them as it would.)
TEST(TerminalKeyboardTest, SignalKeysKeepTheOutputOnItsWayToTheScreen) {
  PseudoTerminal terminal;
  TerminalKeyboard keyboard(terminal.terminal_fd());
  keyboard.StartWatching();
  // More than the screen side takes in before it is read (4 KiB): the rest
  // waits in the terminal. Written without waiting, so that a terminal that
  // holds less fails here.
  const std::string output = std::string(8 * 1024, 'x') + "[end]";
  const int flags = fcntl(terminal.terminal_fd(), F_GETFL);
  ASSERT_EQ(fcntl(terminal.terminal_fd(), F_SETFL, flags | O_NONBLOCK), 0);
  ASSERT_EQ(write(terminal.terminal_fd(), output.data(), output.size()),
            static_cast<ssize_t>(output.size()));
  ASSERT_EQ(fcntl(terminal.terminal_fd(), F_SETFL, flags), 0);
  terminal.Type("\x1a\x03k");  // Ctrl-Z, Ctrl-C, then a key
  // The key has arrived: the terminal has dealt with Ctrl-Z and Ctrl-C.
  ASSERT_TRUE(terminal.WaitUntilTypedArrive(kKeysArriveMs));
  const std::string shown = terminal.ReadScreenThrough("[end]", kKeysArriveMs);
  EXPECT_EQ(shown.size(), output.size());
  EXPECT_TRUE(shown == output);
}

TEST(TerminalKeyboardTest, ReportsALoneEscButNotAKeySequence) {
  PseudoTerminal terminal;
  TerminalKeyboard keyboard(terminal.terminal_fd());
  EXPECT_FALSE(keyboard.EscPressed());
  keyboard.StartWatching();
  terminal.Type("ab\x1b[A\x1bx");  // letters, an arrow key, Alt+x
  ASSERT_TRUE(terminal.WaitUntilTypedArrive(kKeysArriveMs));
  EXPECT_FALSE(keyboard.EscPressed());
  WaitPastEscTimeout();
  EXPECT_FALSE(keyboard.EscPressed());
  terminal.Type("\x1b");
  // The keyboard first sees the Esc here: it could still become a key sequence.
  ASSERT_TRUE(terminal.WaitUntilTypedArrive(kKeysArriveMs));
  EXPECT_FALSE(keyboard.EscPressed());
  WaitPastEscTimeout();
  EXPECT_TRUE(keyboard.EscPressed());
  EXPECT_TRUE(keyboard.EscPressed());
}

TEST(TerminalKeyboardTest, InputThatIsNotATerminalIsNeverTouched) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalKeyboard keyboard(fds[0]);
  keyboard.StartWatching();
  ASSERT_EQ(write(fds[1], "\x1b", 1), 1);
  WaitPastEscTimeout();
  EXPECT_FALSE(keyboard.EscPressed());
  char byte = 0;
  EXPECT_EQ(read(fds[0], &byte, 1), 1);  // the byte is still there
  close(fds[0]);
  close(fds[1]);
}

// The ways out that skip destructors: exit() and a signal that ends the
// program. Each runs in a child process that watches the shared terminal.
TEST(TerminalKeyboardTest, RestoresTheTerminalWhenTheProgramEndsWithoutUnwinding) {
  PseudoTerminal terminal;
  const unsigned user_modes = terminal.LocalModes();
  for (const bool by_signal : {false, true}) {
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TerminalKeyboard keyboard(terminal.terminal_fd());
      keyboard.StartWatching();
      if (by_signal) raise(SIGTERM);
      std::exit(0);  // leaves the keyboard undestroyed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (by_signal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(terminal.LocalModes(), user_modes) << (by_signal ? "signal" : "exit");
  }
}

}  // namespace
}  // namespace quill
