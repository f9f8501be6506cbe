// quillpcb importing while the BBS is live: the BBS (the stand-in
// bbs_writer) appends to the same message base at the same time, or the
// sysop interrupts the import with a signal. Every message must end up in
// the base whole and exactly once, and the base must pass the checker.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "gtest/gtest.h"
#include "msgbase/extended_header.h"
#include "msgbase/index_record.h"
#include "msgbase/message_header.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/built_program.h"
#include "support/direct_file_system.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;

// Lines of the input file; with a line limit of 3 every part after the first
// holds one of them (behind "(continued)" and an empty line).
constexpr int kInputLines = 2000;

// What the base holds: the text lines of the messages from SYSOP (the
// import's) and the subjects of those from BBS (the writer's), in base order.
struct BaseContent {
  std::vector<std::string> importedLines;
  std::vector<std::string> bbsSubjects;
  int turns = 0;  // changes from one writer's message to the other's
};

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

BaseContent ReadBase(const std::string& path) {
  BaseContent content;
  DirectFileSystem files;
  std::unique_ptr<File> base = files.Open(path, OpenMode::kRead);
  std::unique_ptr<File> index = files.Open(path + ".idx", OpenMode::kRead);
  if (base == nullptr || index == nullptr) return content;
  std::string previous_sender;
  for (int64_t at = 0; at + 64 <= index->Length(); at += 64) {
    uint8_t record_bytes[IndexRecord::kEncodedLength];
    index->ReadAt(at, record_bytes, sizeof record_bytes);
    const IndexRecord record = *IndexRecord::DecodeFrom(record_bytes, sizeof record_bytes);
    uint8_t header_bytes[MessageHeader::kEncodedLength];
    base->ReadAt(record.headerOffset, header_bytes, sizeof header_bytes);
    const MessageHeader header = *MessageHeader::DecodeFrom(header_bytes, sizeof header_bytes);
    const std::string sender = Trimmed(header.fromName.Raw());
    if (!previous_sender.empty() && sender != previous_sender) ++content.turns;
    previous_sender = sender;
    if (sender == "BBS") {
      content.bbsSubjects.push_back(Trimmed(header.subject.Raw()));
      continue;
    }
    std::vector<uint8_t> text((header.blockCount - 1) * size_t{128});
    base->ReadAt(record.headerOffset + 128, text.data(), text.size());
    size_t start = 0;
    while (StartsExtendedHeader(text.data(), text.size(), start)) start += 72;
    for (size_t end = start; end < text.size(); ++end) {
      if (text[end] != 0xE3) continue;
      std::string line(text.begin() + start, text.begin() + end);
      if (line != "(continued)" && !line.empty()) content.importedLines.push_back(line);
      start = end + 1;
    }
  }
  return content;
}

std::vector<std::string> Numbered(const std::string& prefix, int first, int last) {
  std::vector<std::string> texts;
  for (int k = first; k <= last; ++k) texts.push_back(prefix + std::to_string(k));
  return texts;
}

class LiveImportTest : public ::testing::Test {
 protected:
  LiveImportTest()
      : bbs_(drive_.path(),
             {.conferences =
                  {{.name = "MAIN",
                    .messages = {{.fromName = "BBS", .subject = "BBS 0", .lines = {"BEFORE"}}}}},
              .users = {{.name = "THE SYSOP", .flagSet5 = {0}}},
              .maxMessageLines = 3,
              .drive = 'C'}) {
    std::string text;
    for (const std::string& line : Numbered("LINE ", 1, kInputLines)) text += line + "\r\n";
    WriteHostFile(work_.Join("BIG.TXT"), text);
    base_before_ = ReadHostFile(Base());
    index_before_ = ReadHostFile(Base() + ".idx");
  }

  std::string Base() const { return bbs_.MessageBaseFile(0); }

  int StartImport() {
    return testing::StartProgram({BuiltProgramPath("quillpcb"), "I", "-C0", "BIG.TXT"},
                                 bbs_.environment(), work_.path());
  }

  void ExpectCheckClean() {
    DirectFileSystem files;
    CheckMessageBase(files, Base(), [](const std::string& problem) { ADD_FAILURE() << problem; });
  }

  TempDir drive_;
  TempDir work_;
  BbsTree bbs_;
  std::string base_before_;
  std::string index_before_;
};

TEST_F(LiveImportTest, BbsAppendingWhileQuillpcbImports) {
  const auto start = std::chrono::steady_clock::now();
  const int import = StartImport();
  const int writer = testing::StartProgram(
      {BuiltProgramPath("bbs_writer"), Base(), "300", "BBS", "2"}, {}, work_.path());
  ASSERT_GT(import, 0);
  ASSERT_GT(writer, 0);
  EXPECT_EQ(testing::WaitProgram(import), 0);
  EXPECT_EQ(testing::WaitProgram(writer), 0);
  RecordProperty("milliseconds",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count()));
  const BaseContent content = ReadBase(Base());
  // The writer's messages stand among the import's, not only before or
  // after them: the two really wrote at once.
  RecordProperty("turns between the writers", content.turns);
  EXPECT_GT(content.turns, 1);
  EXPECT_EQ(content.importedLines, Numbered("LINE ", 1, kInputLines));
  std::vector<std::string> subjects = Numbered("BBS ", 0, 300);
  EXPECT_EQ(content.bbsSubjects, subjects);
  ExpectCheckClean();
}

TEST_F(LiveImportTest, SignalsLeaveWholeMessages) {
  struct Interruption {
    int signal;
    int afterMs;
  };
  const Interruption interruptions[] = {
      {SIGINT, 30}, {SIGTERM, 80}, {SIGHUP, 10}, {SIGINT, 150}, {SIGTERM, 300}};
  for (const Interruption& interruption : interruptions) {
    WriteHostFile(Base(), base_before_);
    WriteHostFile(Base() + ".idx", index_before_);
    const int import = StartImport();
    ASSERT_GT(import, 0);
    // The signal is meant for a running import: wait until its first message
    // is in the base (its handlers are in place long before), then a while.
    for (int waited = 0;
         waited < 10000 && std::filesystem::file_size(Base()) <= base_before_.size(); ++waited) {
      usleep(1000);
    }
    usleep(static_cast<useconds_t>(interruption.afterMs * 1000));
    kill(import, interruption.signal);
    const int status = testing::WaitProgram(import);
    EXPECT_TRUE(status == 3 || status == 0) << status;
    const BaseContent content = ReadBase(Base());
    const int imported = static_cast<int>(content.importedLines.size());
    EXPECT_EQ(content.importedLines, Numbered("LINE ", 1, imported));
    RecordProperty("signal " + std::to_string(interruption.signal) + " after " +
                       std::to_string(interruption.afterMs) + " ms: lines imported",
                   imported);
    ExpectCheckClean();
    EXPECT_FALSE(HostFileExists(work_.Join("temp.fgo")));
  }
}

}  // namespace
}  // namespace quill
