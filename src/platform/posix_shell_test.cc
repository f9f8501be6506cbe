#include "platform/posix_shell.h"

#include <gtest/gtest.h>

#include "sample/host_files.h"

namespace quill {
namespace {

TEST(QuoteForShellTest, SingleQuotesEverything) {
  EXPECT_EQ(QuoteForShell(""), "''");
  EXPECT_EQ(QuoteForShell("OUT.TXT"), "'OUT.TXT'");
  EXPECT_EQ(QuoteForShell("it's"), "'it'\\''s'");
}

TEST(PosixShellTest, RunsTheCommandAndReturnsItsExitStatus) {
  TempDir dir;
  PosixShell shell;
  const std::string awkward = "it's $HOME `date` \"q\" \\ *;|&";
  const std::string file = dir.Join("out file.txt");
  EXPECT_EQ(shell.Run("printf %s " + QuoteForShell(awkward) + " > " + QuoteForShell(file)), 0);
  EXPECT_EQ(ReadHostFile(file), awkward);

  EXPECT_EQ(shell.Run("exit 3"), 3);
  EXPECT_EQ(shell.Run("kill -TERM $$"), 128 + 15);
}

TEST(PosixShellTest, StandardOutputGoesToDevNull) {
  PosixShell shell;
  EXPECT_EQ(shell.Run("[ \"$(readlink /proc/$$/fd/1)\" = /dev/null ] && exit 7"), 7);
}

}  // namespace
}  // namespace quill
