/*
 * Tests QuoteForShell and PosixShell::Run against the real /bin/sh. A quoted awkward string and
 * file name reach printf intact, and exit statuses and signal deaths come back as the shell
 * reports them. The command gets default actions for the signals a live PosixSignals ignores, and
 * its standard output is /dev/null.
 */
#include "platform/posix_shell.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "platform/posix_signals.h"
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
  // Unquoted, the shell would act on the quote, the expansions, the backquotes, the glob and the
  // separators; the file name also has a space.
  const std::string awkward = "it's $HOME `date` \"q\" \\ *;|&";
  const std::string file = dir.Join("out file.txt");
  EXPECT_EQ(shell.Run("printf %s " + QuoteForShell(awkward) + " > " + QuoteForShell(file)), 0);
  EXPECT_EQ(ReadHostFile(file), awkward);

  EXPECT_EQ(shell.Run("exit 3"), 3);
  // SIGTERM is 15, so a shell that kills itself gives 143.
  EXPECT_EQ(shell.Run("kill -TERM $$"), 128 + 15);
}

// The run ignores SIGPIPE and SIGXFSZ; the command it runs does not.
TEST(PosixShellTest, TheCommandGetsTheDefaultActionsOfIgnoredSignals) {
  // PosixSignals makes this process ignore SIGPIPE and SIGXFSZ; without the signal defaults set in
  // Run, the child would keep ignoring them and exit 0.
  PosixSignals signals;
  PosixShell shell;
  EXPECT_EQ(shell.Run("kill -XFSZ $$"), 128 + SIGXFSZ);
  EXPECT_EQ(shell.Run("kill -PIPE $$"), 128 + SIGPIPE);
}

TEST(PosixShellTest, StandardOutputGoesToDevNull) {
  PosixShell shell;
  // Exits 7 only if the shell's descriptor 1 links to /dev/null; otherwise the test fails and the
  // status is 1.
  EXPECT_EQ(shell.Run("[ \"$(readlink /proc/$$/fd/1)\" = /dev/null ] && exit 7"), 7);
}

}  // namespace
}  // namespace quill
