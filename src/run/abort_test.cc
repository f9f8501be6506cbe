#include "run/abort.h"

#include <gtest/gtest.h>

#include <string>

#include "run/error_log.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/test_host.h"

namespace quill {
namespace {

const std::string kAborted = "Aborted!  Processed:  3 Conference(s) - 120 Message(s)";
const std::string kAbortedLine = kAborted + std::string(80 - kAborted.size(), ' ');

// An export standing in its third conference with 120 messages written, its
// status line on row 10, in a work directory that holds a user's files under
// the names the export's lists once had on disk.
class AbortTest : public ::testing::Test {
 protected:
  AbortTest() {
    WriteHostFile(dir_.Join("confffff.tmp"), std::string(6, '\x01'));
    WriteHostFile(dir_.Join("messssss.tmp"), std::string(8, '\x02'));
    run_.config.workDir = dir_.path() + "/";
    run_.state.conferencesProcessed = 3;
    run_.state.messagesProcessed = 120;
    host_.screen.MoveTo(10, 1);
    host_.screen.WriteLine("Working... status line");
    host_.screen.WriteLine("later output");
    run_.progress.statusRow = 10;
  }

  // The exit status once CheckAbort ends the run; -1 when it did not.
  int CheckUntilAborted(int checks) {
    try {
      for (int i = 0; i < checks; ++i) CheckAbort(run_);
    } catch (const RunEnded& ended) {
      return ended.status;
    }
    return -1;
  }

  TempDir dir_;
  testing::TestHost host_;
  quill::Run run_{host_.host};
};

TEST_F(AbortTest, EscReplacesTheStatusLineAndLeavesEveryFileAlone) {
  ArmEscAbort(run_);
  EXPECT_TRUE(host_.keyboard.watching);
  host_.keyboard.esc_on_poll = 2;
  host_.screen.SetColor(14, 1);
  EXPECT_EQ(CheckUntilAborted(5), kExitAborted);
  EXPECT_EQ(host_.keyboard.polls, 2);
  EXPECT_EQ(host_.screen.RowText(10), kAbortedLine);
  EXPECT_EQ(host_.screen.At(10, 1).foreground, 14);  // in the colours currently set
  EXPECT_EQ(host_.screen.At(10, 80).background, 1);
  EXPECT_EQ(host_.screen.RowText(11).substr(0, 12), "later output");
  EXPECT_EQ(ReadHostFile(dir_.Join("confffff.tmp")), std::string(6, '\x01'));
  EXPECT_EQ(ReadHostFile(dir_.Join("messssss.tmp")), std::string(8, '\x02'));
}

TEST_F(AbortTest, EveryAbortEndsTheRunAsAborted) {
  // Twice in a row: an abort ends the run each time it is called.
  for (int round = 1; round <= 2; ++round) {
    int status = -1;
    try {
      AbortRun(run_);
    } catch (const RunEnded& ended) {
      status = ended.status;
    }
    EXPECT_EQ(status, kExitAborted) << round;
    EXPECT_EQ(host_.screen.RowText(10), kAbortedLine) << round;
  }
  EXPECT_TRUE(HostFileExists(dir_.Join("confffff.tmp")));
  EXPECT_TRUE(HostFileExists(dir_.Join("messssss.tmp")));
}

TEST_F(AbortTest, SignalAbortsLikeEsc) {
  ArmEscAbort(run_);
  EXPECT_EQ(CheckUntilAborted(3), -1);
  host_.signals.interrupted = true;
  EXPECT_EQ(CheckUntilAborted(1), kExitAborted);
  EXPECT_EQ(host_.screen.RowText(10), kAbortedLine);
}

TEST_F(AbortTest, NothingHappensBeforeTheAbortIsArmed) {
  host_.keyboard.esc_on_poll = 1;
  host_.signals.interrupted = true;
  EXPECT_EQ(CheckUntilAborted(3), -1);
  EXPECT_TRUE(HostFileExists(dir_.Join("confffff.tmp")));
}

TEST_F(AbortTest, EscBeforeTheStatusLinePrintsAtTheCursor) {
  run_.progress.statusRow = 0;
  EXPECT_THROW(AbortRun(run_), RunEnded);
  EXPECT_EQ(host_.screen.RowText(10).substr(0, 22), "Working... status line");
  EXPECT_EQ(host_.screen.RowText(12), kAbortedLine);
  EXPECT_EQ(host_.screen.CursorRow(), 13);
}

// A driver that arms the abort and checks for it between its steps.
quill::Status ExportUntilEsc(quill::Run& run) {
  ArmEscAbort(run);
  LogError(run, "Conference number 2 is not defined yet.");
  run.progress.statusRow = static_cast<int16_t>(run.host.console.CursorRow());
  run.host.console.WriteLine("Working...");
  for (int step = 0; step < 10; ++step) {
    run.state.conferencesProcessed = 3;
    run.state.messagesProcessed = 120;
    CheckAbort(run);
  }
  return quill::Status();
}

quill::Status NoImport(quill::Run&) { return quill::Status(); }

TEST(AbortRunTest, RunEndsAbortedWithoutTheClosingStep) {
  TempDir dir;
  testing::CurrentDirectoryScope cwd(dir.path());
  std::string pcboard_dat;
  for (int line = 1; line <= 180; ++line)
    pcboard_dat += (line == 31 ? "CNAMES" : "X") + std::string("\r\n");
  WriteHostFile(dir.Join("PCBOARD.DAT"), pcboard_dat);
  WriteHostFile(dir.Join("CNAMES.@@@"), std::string(2 + 2 * 548, '\0'));
  testing::TestHost host;
  host.environment.variables["PCBDAT"] = dir.Join("PCBOARD.DAT");
  host.keyboard.esc_on_poll = 4;
  EXPECT_EQ(RunMain(host.host, "O -C1 OUT.TXT", ModeDrivers{NoImport, ExportUntilEsc}),
            kExitAborted);
  EXPECT_FALSE(host.keyboard.watching);
  EXPECT_EQ(host.screen.RowText(1), kAbortedLine);
  EXPECT_EQ(host.screen.RowText(3), std::string(80, ' '));
  // The log's block stays open: no closing separator after the error line.
  const std::string log = ReadHostFile(dir.Join("quillpcb.log"));
  EXPECT_EQ(log.substr(log.size() - 41), "Conference number 2 is not defined yet.\r\n");
}

}  // namespace
}  // namespace quill
