#include "run/json_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/standard_input_files.h"
#include "run/run_end.h"
#include "support/test_host.h"

namespace quill {
namespace {

using nlohmann::json;

std::vector<json> Lines(const std::string& output) {
  std::vector<json> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

TEST(JsonReportTest, OneObjectPerMessageOnceItsTextIsDoneThenTheRun) {
  std::ostringstream output;
  JsonReport report(output, false);
  testing::TestHost host;
  quill::Run run(host.host);
  run.settings.mode = "I";
  // A name in code page 437 (0x8E is A umlaut), a file name typed in UTF-8.
  report.PartPosted({0, 15, 1, 98, "ALL", "J\x8ERG", "NEWS / 1", "", "na\xC3\xAFve.txt"});
  EXPECT_EQ(output.str(), "");
  report.PartPosted({0, 16, 2, 3, "ALL", "J\x8ERG", "NEWS / 2", "REPORT.001", "na\xC3\xAFve.txt"});
  report.TextDone();
  report.TextPostedBefore({0, 12, 1, "ALL", "SYSOP", "WEATHER", std::string(kStandardInputPath)});
  report.ProblemLogged("Text file C:\\IN\\\x8E.TXT is zero lenght or it does not exists.");
  report.RunEnded(run, kExitItemErrorsLogged, "");

  const std::vector<json> lines = Lines(output.str());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], json::parse(R"({"conference":0,"number":15,"part":1,"parts":2,"lines":98,
      "to":"ALL","from":"JÄRG","subject":"NEWS / 1","file":"naïve.txt"})"));
  EXPECT_EQ(lines[1]["number"], 16);
  EXPECT_EQ(lines[1]["part"], 2);
  EXPECT_EQ(lines[1]["attachment"], "REPORT.001");
  EXPECT_EQ(lines[2], json::parse(R"({"conference":0,"already":12,"parts":1,"to":"ALL",
      "from":"SYSOP","subject":"WEATHER","file":"-"})"));
  EXPECT_EQ(lines[3], json::parse(R"({"status":1,"messages":2,"already":1,
      "problems":["Text file C:\\IN\\Ä.TXT is zero lenght or it does not exists."]})"));
}

TEST(JsonReportTest, ConferencesOfAnExportAndARefusal) {
  std::ostringstream output;
  JsonReport report(output, true);
  testing::TestHost host;
  quill::Run run(host.host);
  run.settings.mode = "O";
  run.settings.outputFileTyped = "out.txt";
  report.ConferenceVisited({1, 17, 1234, 2});
  report.ConferenceVisited({3, 0, std::nullopt});
  report.RunEnded(run, kExitCompleted, "");
  quill::Run refused(host.host);
  report.RunEnded(refused, kExitFatalMessage, "ERROR IN PARAMETERS");

  const std::vector<json> lines = Lines(output.str());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            json::parse(R"({"conference":1,"messages":17,"private_left_out":2,"pointer":1234})"));
  EXPECT_EQ(lines[1], json::parse(R"({"conference":3,"messages":0})"));
  EXPECT_EQ(lines[2], json::parse(R"({"status":0,"conferences":2,"messages":17,
      "private_left_out":2,"output":"out.txt","dry_run":true})"));
  EXPECT_EQ(lines[3],
            json::parse(R"({"status":2,"dry_run":true,"refused":"ERROR IN PARAMETERS"})"));
}

}  // namespace
}  // namespace quill
