// quillpcb-check as a sysop runs it: the output lines and the exit status.
#include <algorithm>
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

std::string Check(const std::string& arguments = "") {
  return BuiltProgramPath("quillpcb-check") + " " + arguments;
}

TEST(QuillpcbCheckProgramTest, CleanBbsExitsWithZero) {
  BbsTree bbs({.conferences = {{.name = "MAIN", .messages = {{.lines = {"HI"}}}}}});
  testing::ProgramOutcome outcome = RunProgram(Check(), bbs.environment());
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, "");
}

TEST(QuillpcbCheckProgramTest, SampleBbsBeforeAndAfterAnImport) {
  TempDir drive;
  TempDir work;
  std::unique_ptr<BbsTree> bbs = BuildSampleBbs(drive.path());
  testing::ProgramOutcome outcome = RunProgram(Check(), bbs->environment());
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, "");

  WriteHostFile(work.Join("NOTICE.TXT"), "THE BOARD IS DOWN ON SUNDAY.\r\n");
  outcome = RunProgram(
      "sh -c " + QuoteForShell("cd " + QuoteForShell(work.path()) + " && " +
                               BuiltProgramPath("quillpcb") + " I -C1 NOTICE.TXT >/dev/null"),
      bbs->environment());
  ASSERT_EQ(outcome.exitStatus, 0);
  outcome = RunProgram(Check("-v 1"), bbs->environment());
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output,
            "conference 1 (C:\\PCB\\MAIN\\SUPPORT): 9 active, 0 killed, 0 problems\n");
}

TEST(QuillpcbCheckProgramTest, ExitStatusCountsProblemsUpTo255) {
  BbsTree bbs({.conferences = {{.name = "MAIN", .messages = std::vector<MessageSpec>(300)},
                               {.name = "SECOND", .messages = {{.lines = {"HI"}}}}}});
  testing::OverwriteBytes(bbs.MessageBaseFile(1), 16, "LOCKED");
  testing::ProgramOutcome outcome = RunProgram(Check("1"), bbs.environment());
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.output, "conference 1 (" + bbs.MessageBaseBbsPath(1) +
                                "): the lock field holds \"LOCKED\": a writer is appending now, "
                                "or stopped while appending\n");

  // Every message but the first lies beyond the end of a base cut after it.
  testing::TruncateFile(bbs.MessageBaseFile(0), 256);
  outcome = RunProgram(Check(), bbs.environment());
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 300);
}

TEST(QuillpcbCheckProgramTest, UnusableCommandLine) {
  testing::ProgramOutcome outcome = RunProgram(Check("-q 2>/dev/null"), {});
  EXPECT_EQ(outcome.exitStatus, 255);
  outcome = RunProgram(Check("--help"), {});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_NE(outcome.output.find("usage: quillpcb-check"), std::string::npos);
}

}  // namespace
}  // namespace quill
