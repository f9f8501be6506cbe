/*
 * Checks ChooseConsoleKind: only terminal output with a TERM that is set, not empty and not "dumb"
 * gets kTerminal.
 */
#include "platform/stdout_console.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(StdoutConsoleTest, DrawsInPlaceOnlyOnACapableTerminal) {
  EXPECT_EQ(ChooseConsoleKind(true, "xterm-256color"), ConsoleKind::kTerminal);
  EXPECT_EQ(ChooseConsoleKind(true, "linux"), ConsoleKind::kTerminal);
  EXPECT_EQ(ChooseConsoleKind(true, "dumb"), ConsoleKind::kPlain);
  EXPECT_EQ(ChooseConsoleKind(true, ""), ConsoleKind::kPlain);
  EXPECT_EQ(ChooseConsoleKind(true, std::nullopt), ConsoleKind::kPlain);
  // A capable TERM still gives kPlain when the output is no terminal.
  EXPECT_EQ(ChooseConsoleKind(false, "xterm"), ConsoleKind::kPlain);
}

}  // namespace
}  // namespace quill
