// Two quillpcb exports started together on one BBS, as two sysops (or a
// sysop and a scheduled job) run them: each must write exactly the
// conferences it asked for, and neither leaves a file in the BBS's work
// directory.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "sample/bbs_tree.h"
#include "support/built_program.h"
#include "sample/host_files.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;

constexpr int kConferences = 7;
constexpr int kMessagesPerConference = 400;
constexpr int kRounds = 10;

std::string MessageText(int conference, int number) {
  return "C" + std::to_string(conference) + " " + std::to_string(number);
}

// What -NOH writes for the messages of `conferences`: for each message its
// one text line, the blank padding of its block, the double line and the
// blank line.
std::string ExpectedOutput(const std::vector<int>& conferences) {
  std::string output;
  for (int conference : conferences) {
    for (int number = 1; number <= kMessagesPerConference; ++number) {
      const std::string text = MessageText(conference, number);
      output += text + "\r\n" + std::string(128 - text.size() - 1, ' ') + "\r\n" +
                std::string(79, '\xCD') + "\r\n\r\n";
    }
  }
  return output;
}

// The names in `directory`, sorted.
std::vector<std::string> Listing(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

BbsSpec SampleBbs() {
  BbsSpec board;
  for (int conference = 0; conference < kConferences; ++conference) {
    ConferenceSpec conference_record;
    conference_record.name = "C" + std::to_string(conference);
    for (int number = 1; number <= kMessagesPerConference; ++number) {
      MessageSpec message;
      message.lines = {MessageText(conference, number)};
      conference_record.messages.push_back(message);
    }
    board.conferences.push_back(conference_record);
  }
  board.users = {{.name = "THE SYSOP"}};
  board.drive = 'C';
  return board;
}

TEST(ConcurrentExportsTest, EachExportGetsExactlyItsOwnSelection) {
  TempDir drive;
  TempDir work;
  BbsTree bbs(drive.path(), SampleBbs());
  const std::string expected_first = ExpectedOutput({0, 1});
  const std::string expected_second = ExpectedOutput({4, 6});
  const std::vector<std::string> work_dir_before = Listing(bbs.WorkDir());
  for (int round = 1; round <= kRounds; ++round) {
    const int first =
        testing::StartProgram({BuiltProgramPath("quillpcb"), "O", "-C0;1", "-NOH", "first.txt"},
                              bbs.environment(), work.path());
    const int second =
        testing::StartProgram({BuiltProgramPath("quillpcb"), "O", "-C4;6", "-NOH", "second.txt"},
                              bbs.environment(), work.path());
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(testing::WaitProgram(first), 0) << round;
    EXPECT_EQ(testing::WaitProgram(second), 0) << round;
    EXPECT_TRUE(ReadHostFile(work.Join("first.txt")) == expected_first) << round;
    EXPECT_TRUE(ReadHostFile(work.Join("second.txt")) == expected_second) << round;
    EXPECT_EQ(Listing(bbs.WorkDir()), work_dir_before) << round;
  }
}

}  // namespace
}  // namespace quill
