/*
 * Feeds DryRunReport its RunReport events and compares the whole standard output, once for an
 * import and once for an export with a refusal.
 */
#include "run/dry_run_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/standard_input_files.h"
#include "run/run_end.h"
#include "support/test_host.h"

namespace quill {
namespace {

TEST(DryRunReportTest, SaysWhatWouldBeDoneAndThatNothingWasWritten) {
  std::ostringstream output;
  // With utf8 set to true, the code page 437 name J\x8ERG comes out as JÄRG.
  DryRunReport report(output, true);
  testing::TestHost host;
  quill::Run run(host.host);
  run.settings.mode = "I";
  report.PartPosted(
      {0, 15, 0, 1, "ALL", "J\x8ERG", "WEATHER", "WX.000", std::string(kStandardInputPath)});
  report.TextDone();
  // Three parts starting at message 12 are shown as "messages 12 to 14".
  report.TextPostedBefore({2, 12, 3, "ALL", "SYSOP", "NEWS", "news.txt"});
  report.RunEnded(run, kExitCompleted, "");
  EXPECT_EQ(output.str(),
            "would post standard input as message 15 of conference 0, part 1 of 1: 1 line, to "
            "ALL, from JÄRG, subject \"WEATHER\", attachment WX.000\n"
            "would not post news.txt: already messages 12 to 14 of conference 2\n"
            "dry run: 1 message would be posted, 1 text not (posted before); nothing was "
            "written\n");
}

TEST(DryRunReportTest, AnExportAndARefusal) {
  std::ostringstream output;
  DryRunReport report(output, false);
  testing::TestHost host;
  quill::Run run(host.host);
  run.settings.mode = "O";
  run.settings.outputFileTyped = "out.txt";
  run.settings.archiverCommand = "GZIP";
  run.settings.archiverCommandTyped = "gzip";
  report.ConferenceVisited({1, 17, 1234});
  // A count of 1 and no pointer give a singular noun and no pointer clause.
  report.ConferenceVisited({3, 1, std::nullopt});
  // One logged problem adds "1 problem on standard error" to the summary.
  report.ProblemLogged("Conference number 5 is not defined yet.");
  report.RunEnded(run, kExitItemErrorsLogged, "");
  // A fatal-message end writes nothing, so only the first RunEnded leaves a summary line.
  report.RunEnded(run, kExitFatalMessage, "INVALID MESSAGE PARAMETER");
  // The summary totals 17 + 1 = 18 messages over the two visits.
  EXPECT_EQ(output.str(),
            "would export 17 messages of conference 1, and set the last-read pointer to 1234\n"
            "would export 1 message of conference 3\n"
            "dry run: 18 messages of 2 conferences would be exported to out.txt and archived "
            "with \"gzip\", 1 problem on standard error; nothing was written\n");
}

}  // namespace
}  // namespace quill
