// quillpcb-check as a sysop runs it: the output lines and the exit status.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "platform/shell.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "sample/sample_bbs.h"
#include "support/built_program.h"
#include "support/file_edit.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;
using testing::RunProgram;

// The arguments are appended unquoted, so a test can add shell redirections such as "2>&1" to
// them.
std::string Check(const std::string& arguments = "") {
  return BuiltProgramPath("quillpcb-check") + " " + arguments;
}

// A sound board gives exit status 0 and prints nothing at all without -v.
TEST(QuillpcbCheckProgramTest, CleanBbsExitsWithZero) {
  BbsTree bbs({.conferences = {{.name = "MAIN", .messages = {{.lines = {"HI"}}}}}});
  testing::ProgramOutcome outcome = RunProgram(Check(), bbs.environment());
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, "");
}

// The sample board must already pass before the import, so any problem found afterwards comes from
// the import itself.
TEST(QuillpcbCheckProgramTest, SampleBbsBeforeAndAfterAnImport) {
  TempDir drive;
  TempDir work;
  std::unique_ptr<BbsTree> bbs = BuildSampleBbs(drive.path());
  testing::ProgramOutcome outcome = RunProgram(Check(), bbs->environment());
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, "");

  WriteHostFile(work.Join("NOTICE.TXT"), "THE BOARD IS DOWN ON SUNDAY.\r\n");
  // The import runs through sh -c so that the cd applies, making NOTICE.TXT resolve in the work
  // directory. Its own output is discarded.
  outcome = RunProgram(
      "sh -c " + QuoteForShell("cd " + QuoteForShell(work.path()) + " && " +
                               BuiltProgramPath("quillpcb") + " I -C1 NOTICE.TXT >/dev/null"),
      bbs->environment());
  ASSERT_EQ(outcome.exitStatus, 0);
  // The active count of 12 includes the message just imported into conference 1, and no problem
  // appears.
  outcome = RunProgram(Check("-v 1"), bbs->environment());
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output,
            "conference 1 (C:\\PCB\\MAIN\\SUPPORT): 12 active, 0 killed, 0 problems\n");
}

TEST(QuillpcbCheckProgramTest, ExitStatusCountsProblemsUpTo255) {
  // Conference 0 holds 300 messages; a stale lock value is planted in conference 1's base.
  BbsTree bbs({.conferences = {{.name = "MAIN", .messages = std::vector<MessageSpec>(300)},
                               {.name = "SECOND", .messages = {{.lines = {"HI"}}}}}});
  testing::OverwriteBytes(bbs.MessageBaseFile(1), 16, "LOCKED");
  // Asking only for conference 1 reports just its lock problem, so the exit status is 1.
  testing::ProgramOutcome outcome = RunProgram(Check("1"), bbs.environment());
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.output, "conference 1 (" + bbs.MessageBaseBbsPath(1) +
                                "): the lock field holds \"LOCKED\": a writer is appending now, "
                                "or stopped while appending\n");

  // Every message but the first lies beyond the end of a base cut after it.
  testing::TruncateFile(bbs.MessageBaseFile(0), 256);
  // The 299 messages of conference 0 past the cut plus conference 1's lock give 300 problem lines,
  // but the exit status stops at 255.
  outcome = RunProgram(Check(), bbs.environment());
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 300);
}

TEST(QuillpcbCheckProgramTest, UnusableCommandLine) {
  // An unknown option exits with 255; its message on standard error is discarded here.
  testing::ProgramOutcome outcome = RunProgram(Check("-q 2>/dev/null"), {});
  EXPECT_EQ(outcome.exitStatus, 255);
  for (const char* help : {"--help", "-h"}) {
    outcome = RunProgram(Check(help), {});
    EXPECT_EQ(outcome.exitStatus, 0);
    // Both help spellings print usage on standard output and exit with 0.
    EXPECT_TRUE(outcome.output.starts_with("Usage: quillpcb-check [--repair]")) << help;
  }
  outcome = RunProgram(Check("--version"), {});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, "quillpcb-check " QUILLPCB_VERSION "\n");
  // The error text goes to standard error, merged here by 2>&1, and begins with the program's
  // name.
  outcome = RunProgram(Check("--repare 2>&1"), {});
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_TRUE(outcome.output.starts_with("quillpcb-check: unknown option --repare\n"))
      << outcome.output;
}

// PCBOARD.DAT on a drive without mapping: one line names the variable to
// set, on standard output with the other problems, and no second one on
// standard error.
TEST(QuillpcbCheckProgramTest, UnmappedDriveNamedOnce) {
  // Only PCBDAT is set, so there is no QUILLPCB_DRIVE_Q mapping. The 2>&1 merge makes the string
  // comparison prove that no extra line reaches standard error.
  testing::ProgramOutcome outcome = RunProgram(Check("2>&1"), {{"PCBDAT", "Q:\\PCBOARD.DAT"}});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.output,
            "cannot locate Q:\\PCBOARD.DAT: it is on drive Q:, which is not mapped to a host "
            "directory; set QUILLPCB_DRIVE_Q to the directory that holds the files of drive Q:\n");
}

// --repair says what it changed, and the exit status counts the problems
// left after it.
TEST(QuillpcbCheckProgramTest, RepairClearsAStaleLockAndLeavesDamageAlone) {
  BbsTree bbs({.conferences = {{.name = "MAIN", .messages = {{.lines = {"HI"}}}},
                               {.name = "SECOND", .messages = {{.lines = {"HI"}}}}}});
  // Both bases carry a lock value. Conference 1 also loses its index, a kind of damage that
  // --repair leaves alone.
  testing::OverwriteBytes(bbs.MessageBaseFile(0), 16, "LOCKED");
  testing::OverwriteBytes(bbs.MessageBaseFile(1), 16, "LOCKED");
  testing::TruncateFile(bbs.MessageIndexFile(1), 0);
  // Conference 0 stood locked for two minutes; conference 1 was just locked.
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  // Both the access and modification times move back 120 seconds, so conference 0's base looks
  // untouched for two minutes.
  times[0].tv_sec -= 120;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, bbs.MessageBaseFile(0).c_str(), times, 0), 0);
  testing::ProgramOutcome outcome = RunProgram(Check("--repair"), bbs.environment());
  const std::string first = "conference 0 (" + bbs.MessageBaseBbsPath(0) + "): ";
  const std::string second = "conference 1 (" + bbs.MessageBaseBbsPath(1) + "): ";
  // Two problems are left, both in conference 1: the lock it kept and the empty index. The cleared
  // lock of conference 0 is not counted.
  EXPECT_EQ(outcome.exitStatus, 2);
  // Only a prefix is compared, since the text after "changed " depends on how recently conference
  // 1's base was written.
  EXPECT_TRUE(outcome.output.starts_with(
      first +
      "repaired: cleared the lock field \"LOCKED\" (no program holds the lock; the base "
      "unchanged for 2 minutes)\n" +
      second + "left alone: the lock field holds \"LOCKED\", and the base changed "))
      << outcome.output;
  EXPECT_NE(outcome.output.find(second + "the index holds 0 records"), std::string::npos)
      << outcome.output;
  // The repair overwrote the six lock bytes with blanks; conference 1's lock bytes are untouched.
  EXPECT_EQ(testing::ReadBytes(bbs.MessageBaseFile(0), 16, 6), "      ");
  EXPECT_EQ(testing::ReadBytes(bbs.MessageBaseFile(1), 16, 6), "LOCKED");
}

}  // namespace
}  // namespace quill
