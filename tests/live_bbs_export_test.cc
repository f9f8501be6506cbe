// quillpcb exporting while the BBS's maintenance changes its files: the BBS
// (the stand-in bbs_writer) packs a message base in place, renumbers it, or
// sorts the users file, and a base is cut short, while the export runs. The
// export writes into a FIFO that the test reads: it waits in its writes
// whenever the test stops reading, so the change lands in the middle of the
// export, between two of its writes, every time.
//
// Whatever lands, the output holds only the base's own messages, each whole
// and once, in order and without a gap; where the base changed under it the
// conference's export ends there, logged (exit status 1), and the user's
// pointer is not moved over what was not exported; a pointer goes into the
// record of the user it belongs to, wherever the sort put that user.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "msgbase/mbf_single.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/built_program.h"
#include "support/file_edit.h"
#include "support/process_watch.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;

// Enough messages that the export cannot have read them all (its read-ahead
// is a few thousand messages) when it waits for the test to read on.
constexpr int kMessages = 20000;
// Every third message is killed: a pack drops them.
bool Killed(int k) { return k % 3 == 0; }
std::string Text(int k) { return "MESSAGE " + std::to_string(k); }
// What the export has written when the BBS acts: well inside the first
// conference's output (about 200 bytes a message).
constexpr size_t kBytesBeforeTheChange = 100000;

// The message numbers of the -NOH output, in its order; a message that is
// not one of the base's own (its text) gives -1.
std::vector<int> ExportedNumbers(const std::string& output) {
  std::vector<int> numbers;
  const std::string separator = std::string(79, '\xCD') + "\r\n\r\n";
  size_t at = 0;
  while (at < output.size()) {
    const size_t end = output.find(separator, at);
    if (end == std::string::npos) {
      numbers.push_back(-1);  // a message cut short
      break;
    }
    const std::string message = output.substr(at, end - at);
    int number = -1;
    if (message.starts_with("MESSAGE ")) {
      const size_t line_end = message.find("\r\n");
      number = std::stoi(message.substr(8, line_end - 8));
      // The text line, then its block's blank padding: nothing else.
      const std::string expected =
          Text(number) + "\r\n" + std::string(127 - Text(number).size(), ' ') + "\r\n";
      if (message != expected) number = -1;
    }
    numbers.push_back(number);
    at = end + separator.size();
  }
  return numbers;
}

// The live messages from the first on, without a gap: those the export
// wrote before it ended.
void ExpectLiveMessagesFromTheFirst(const std::vector<int>& numbers) {
  int expected = 0;
  for (int number : numbers) {
    do {
      ++expected;
    } while (Killed(expected));
    ASSERT_EQ(number, expected);
  }
}

class LiveBbsExportTest : public ::testing::Test {
 protected:
  LiveBbsExportTest() {
    ConferenceSpec main{
        .name = "MAIN", .madeMessageCount = kMessages, .makeMessage = [](int32_t k) {
          return MessageSpec{.lines = {Text(k + 1)}, .deleted = Killed(k + 1)};
        }};
    bbs_ = std::make_unique<BbsTree>(
        drive_.path(),
        BbsSpec{.conferences = {main},
                .users = {{.name = "THE SYSOP"},
                          {.name = "ZED ZEBRA", .flagSet5 = {0}, .lastRead = {{0, 77}}},
                          {.name = "JOHN DOE", .flagSet5 = {0}, .lastRead = {{0, 0}}}},
                .drive = 'C'});
  }

  // Starts the export of conference 0 into the FIFO, -SET for JOHN DOE.
  int StartExport(const std::string& selection) {
    return testing::StartProgram({BuiltProgramPath("quillpcb"), "O", "-C0", selection, "-NOH",
                                  "-SET", "-UJOHN DOE", output_.path()},
                                 bbs_->environment(), work_.path());
  }

  // Runs bbs_writer with `arguments`; its exit status.
  static int BbsWriter(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {BuiltProgramPath("bbs_writer")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing::WaitProgram(testing::StartProgram(argv, {}, "/"));
  }

  // The pointer of conference 0 in users-file record `record`.
  int32_t Pointer(int record) const {
    const std::string bytes =
        testing::ReadBytes(bbs_->UsersFile(), int64_t{400} * (record - 1) + 225, 4);
    return DecodeMbfInteger(reinterpret_cast<const uint8_t*>(bytes.data()));
  }

  std::string Log() const { return ReadHostFile(work_.Join("quillpcb.log")); }

  TempDir drive_;
  TempDir work_;
  std::unique_ptr<BbsTree> bbs_;
  testing::FifoReader output_{work_.Join("out.txt")};
};

TEST_F(LiveBbsExportTest, BasePackedOrCutUnderTheExportEndsItsConference) {
  const std::string base = bbs_->MessageBaseFile(0);
  const std::string base_before = ReadHostFile(base);
  const std::string index_before = ReadHostFile(base + ".idx");
  struct Change {
    const char* name;
    std::vector<std::string> writer;  // the bbs_writer run, or none to cut the base
  };
  const Change changes[] = {
      {"packed", {"--pack", base}},
      {"packed and renumbered", {"--pack", base, "--renumber"}},
      {"cut to half its length", {}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    WriteHostFile(base, base_before);
    WriteHostFile(base + ".idx", index_before);
    std::filesystem::remove(work_.Join("quillpcb.log"));
    testing::FifoReader output(work_.Join(std::string("out-") + change.name));
    const int pid = testing::StartProgram({BuiltProgramPath("quillpcb"), "O", "-C0", "-MS", "-NOH",
                                           "-SET", "-UJOHN DOE", output.path()},
                                          bbs_->environment(), work_.path());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(output.ReadAtLeast(kBytesBeforeTheChange, pid));
    if (change.writer.empty()) {
      std::filesystem::resize_file(base, base_before.size() / 2);
    } else {
      ASSERT_EQ(BbsWriter(change.writer), 0);
    }
    output.ReadToEnd(pid);
    EXPECT_EQ(testing::WaitProgram(pid), 1);

    const std::vector<int> numbers = ExportedNumbers(output.received());
    ExpectLiveMessagesFromTheFirst(numbers);
    // It ended where the base changed: well before its last message.
    EXPECT_LT(numbers.size(), size_t{kMessages} * 2 / 3 - 1000);
    EXPECT_GT(numbers.size(), kBytesBeforeTheChange / 250);
    EXPECT_NE(Log().find("Conference number 0: message base " + bbs_->MessageBaseBbsPath(0) +
                         " changed during the export: packed by the BBS? ("),
              std::string::npos)
        << Log();
    EXPECT_EQ(Pointer(3), 0);
    EXPECT_EQ(Pointer(2), 77);
  }
}

// The users file sorted under a -SET export puts JOHN DOE (record 3 when the
// export began) in record 2, and ZED ZEBRA in record 3: the pointer goes into
// JOHN DOE's record, found again by name, and ZED ZEBRA's record stays as it
// was.
TEST_F(LiveBbsExportTest, UsersFileSortedUnderASetExport) {
  const int pid = StartExport("-MALL");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(output_.ReadAtLeast(kBytesBeforeTheChange, pid));
  const std::string zed_record = testing::ReadBytes(bbs_->UsersFile(), 400, 400);
  ASSERT_TRUE(zed_record.starts_with("ZED ZEBRA"));
  ASSERT_EQ(BbsWriter({"--sort-users", bbs_->UsersFile(),
                       std::filesystem::path(bbs_->UserIndexFile("pcbndx.J")).parent_path()}),
            0);
  ASSERT_EQ(testing::ReadBytes(bbs_->UsersFile(), 400, 8), "JOHN DOE");
  output_.ReadToEnd(pid);
  EXPECT_EQ(testing::WaitProgram(pid), 0) << Log();

  const std::vector<int> numbers = ExportedNumbers(output_.received());
  ExpectLiveMessagesFromTheFirst(numbers);
  ASSERT_EQ(numbers.size(), size_t{kMessages - kMessages / 3});
  EXPECT_EQ(Pointer(2), kMessages);  // the highest message exported
  EXPECT_EQ(testing::ReadBytes(bbs_->UsersFile(), 800, 400), zed_record);
}

}  // namespace
}  // namespace quill
