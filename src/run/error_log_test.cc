/*
 * Runs LogError, WriteLoggedProblems and CloseErrorLogBlock inside a temporary current directory.
 * The tests check the exact bytes of quillpcb.log and of standard error. The cases cover the
 * header written by the first error, one block per run appended after older content, and a log
 * that cannot be opened.
 */
#include "run/error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run/tokenizer.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/test_host.h"

namespace quill {
namespace {

// 79 copies of 0xCD plus CRLF, the same line the log writes before and after each block.
const std::string kSeparator = std::string(79, '\xCD') + "\r\n";

class ErrorLogTest : public ::testing::Test {
 protected:
  // dir_ is declared before cwd_, so the directory exists before it becomes the current one, which
  // is where the log is written.
  ErrorLogTest() : cwd_(dir_.path()) {}

  std::string Log() { return ReadHostFile(dir_.Join("quillpcb.log")); }

  TempDir dir_;
  testing::CurrentDirectoryScope cwd_;
  testing::TestHost host_;
};

TEST_F(ErrorLogTest, FirstErrorOpensTheBlockLaterErrorsAddOneLine) {
  quill::Run run(host_.host);
  run.argumentText = PrepareArgumentText("i -c99 file.txt");
  // The fields run year, month, day, hour, minute and second, as the expected header shows; the
  // header prints them zero-padded as 03-07-2026 at 09:05:02.
  host_.clock.now = DateTime{2026, 3, 7, 9, 5, 2};
  LogError(run, "Conference number 99 is not defined yet.");
  EXPECT_TRUE(run.state.errorsLogged);
  const std::string header = kSeparator +
                             "Errors encountered at QUILLPCB session 03-07-2026 at 09:05:02\r\n"
                             "Syntax used: QUILLPCB I -C99 FILE.TXT\r\n"
                             "\r\n";
  EXPECT_EQ(Log(), header + "Conference number 99 is not defined yet.\r\n");
  // The header's time is taken once, with the first error.
  host_.clock.now = DateTime{2026, 3, 7, 9, 6, 0};
  LogError(run, "Text file X.TXT is zero lenght or it does not exists.",
           "X.TXT: No such file or directory");
  EXPECT_EQ(Log(), header + "Conference number 99 is not defined yet.\r\n" +
                       "Text file X.TXT is zero lenght or it does not exists.\r\n");
  // Each also reaches standard error, once the run's screen is done.
  EXPECT_EQ(host_.errors.str(), "");
  WriteLoggedProblems(run);
  EXPECT_EQ(host_.errors.str(),
            "quillpcb: Conference number 99 is not defined yet.\n"
            "quillpcb: Text file X.TXT is zero lenght or it does not exists: X.TXT: No such file or "
            "directory\n");
}

TEST_F(ErrorLogTest, EachRunAppendsItsOwnBlock) {
  WriteHostFile(dir_.Join("quillpcb.log"), "older entries\r\n");
  // Each round uses a fresh Run whose errorsLogged starts false, so each run writes its own header
  // and, through CloseErrorLogBlock, its own closing separator.
  for (int second : {10, 20}) {
    quill::Run run(host_.host);
    run.argumentText = "O -C1 OUT.TXT ";
    host_.clock.now = DateTime{2025, 12, 31, 23, 59, second};
    LogError(run, "Conference number 1 is not defined yet.");
    CloseErrorLogBlock(run);
  }
  auto block = [](const std::string& time) {
    return kSeparator + "Errors encountered at QUILLPCB session 12-31-2025 at " + time + "\r\n" +
           "Syntax used: QUILLPCB O -C1 OUT.TXT \r\n\r\n" +
           "Conference number 1 is not defined yet.\r\n" + kSeparator;
  };
  EXPECT_EQ(Log(), "older entries\r\n" + block("23:59:10") + block("23:59:20"));
}

TEST_F(ErrorLogTest, UnwritableLogIsReportedOnStandardErrorAndTheRunGoesOn) {
  // A directory under the log's name makes every open for appending fail.
  std::filesystem::create_directory(dir_.Join("quillpcb.log"));
  quill::Run run(host_.host);
  LogError(run, "Conference number 7 is not defined yet.");
  LogError(run, "Conference number 8 is not defined yet.");
  CloseErrorLogBlock(run);
  // Set even though no header reached the disk, so the run still counts as having item errors.
  EXPECT_TRUE(run.state.errorsLogged);
  const std::string unwritable =
      "quillpcb: cannot write the error log quillpcb.log (quillpcb.log: Is a directory): ";
  EXPECT_EQ(host_.errors.str(), unwritable + "Conference number 7 is not defined yet.\n" +
                                    unwritable + "Conference number 8 is not defined yet.\n" +
                                    unwritable + "the closing separator line\n");
}

}  // namespace
}  // namespace quill
