// quillpcb importing while the BBS is live: the BBS (the stand-in
// bbs_writer) appends to the same message base between the import's
// messages and at the same time, or the sysop interrupts the import with a
// signal. Every message must end up in the base whole and exactly once, in
// its order, and the base must pass the checker.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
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
#include "support/file_results.h"
#include "support/held_lock_field.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;

// Lines of the input file; with a line limit of 3 every part after the first
// holds one of them (behind "(continued)" and an empty line).
constexpr int kInputLines = 2000;
// The messages it makes: three lines in the first, one in each other.
constexpr int kInputMessages = kInputLines - 2;

// What the base holds: the text lines of the messages from SYSOP (the
// import's) and the subjects of the others by their sender (the writers'),
// in base order.
struct BaseContent {
  std::vector<std::string> importedLines;
  std::map<std::string, std::vector<std::string>> writerSubjects;
  std::vector<std::string> senders;  // of every message
  int turns = 0;                     // changes from one sender's message to another's
};

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

BaseContent ReadBase(const std::string& path) {
  BaseContent content;
  DirectFileSystem files;
  std::unique_ptr<File> base = OpenedOrNull(files.Open(path, OpenMode::kRead));
  std::unique_ptr<File> index = OpenedOrNull(files.Open(path + ".idx", OpenMode::kRead));
  if (base == nullptr || index == nullptr) return content;
  std::string previous_sender;
  for (int64_t at = 0; at + 64 <= testing::Count(index->Length()); at += 64) {
    uint8_t record_bytes[IndexRecord::kEncodedLength];
    testing::Count(index->ReadAt(at, record_bytes, sizeof record_bytes));
    const IndexRecord record = *IndexRecord::DecodeFrom(record_bytes, sizeof record_bytes);
    uint8_t header_bytes[MessageHeader::kEncodedLength];
    testing::Count(base->ReadAt(record.headerOffset, header_bytes, sizeof header_bytes));
    const MessageHeader header = *MessageHeader::DecodeFrom(header_bytes, sizeof header_bytes);
    const std::string sender = Trimmed(header.fromName.Raw());
    if (!previous_sender.empty() && sender != previous_sender) ++content.turns;
    previous_sender = sender;
    content.senders.push_back(sender);
    if (sender != "SYSOP") {
      content.writerSubjects[sender].push_back(Trimmed(header.subject.Raw()));
      continue;
    }
    std::vector<uint8_t> text((header.blockCount - 1) * size_t{128});
    testing::Count(base->ReadAt(record.headerOffset + 128, text.data(), text.size()));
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

// Messages in the index of `base`.
int IndexedMessages(const std::string& base) {
  return static_cast<int>(std::filesystem::file_size(base + ".idx") / 64);
}

// Waits until the import `pid` has appended `count` messages to `base` that
// held `before`, or has ended.
void WaitForImported(int pid, const std::string& base, int before, int count) {
  while (IndexedMessages(base) < before + count) {
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        ended.si_pid != 0) {
      return;
    }
    usleep(1000);
  }
}

// True when a process holds a record lock on the lock field of `base`.
bool LockFieldHeld(const std::string& base) {
  const int fd = open(base.c_str(), O_RDONLY);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 16;
  lock.l_len = 6;
  const bool held = fd >= 0 && fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  if (fd >= 0) close(fd);
  return held;
}

TEST_F(LiveImportTest, BbsAppendingWhileQuillpcbImports) {
  const auto start = std::chrono::steady_clock::now();
  const int before = static_cast<int>(index_before_.size() / 64);
  // First the BBS appends between two of the import's messages, whatever the
  // scheduler does: the import is stopped at a moment it holds no lock on
  // the base, with some of its messages in the base and more to come; the
  // BBS appends 50 messages meanwhile, and the import goes on behind them.
  std::optional<testing::StoppableProgram> import;
  bool stoppedBetween = false;
  for (int attempt = 0; attempt < 20 && !stoppedBetween; ++attempt) {
    WriteHostFile(Base(), base_before_);
    WriteHostFile(Base() + ".idx", index_before_);
    const int pid = StartImport();
    ASSERT_GT(pid, 0);
    import.emplace(pid);
    WaitForImported(pid, Base(), before, 1);
    while (!stoppedBetween && import->Stop()) {
      const int imported = IndexedMessages(Base()) - before;
      stoppedBetween = !LockFieldHeld(Base()) && imported >= 1 && imported < kInputMessages;
      if (!stoppedBetween) import->Continue();
    }
    // Otherwise the import ended before it could be stopped between two of
    // its messages: it starts again.
  }
  ASSERT_TRUE(stoppedBetween);
  EXPECT_EQ(testing::WaitProgram(testing::StartProgram(
                {BuiltProgramPath("bbs_writer"), Base(), "50", "BBS"}, {}, work_.path())),
            0);
  import->Continue();
  // Then another node of the BBS appends while the import goes on. Which of
  // the two gets the lock when is the scheduler's business: this part checks
  // only that every message is in the base, whole, once and in its order.
  const int node = testing::StartProgram(
      {BuiltProgramPath("bbs_writer"), Base(), "250", "NODE", "2"}, {}, work_.path());
  ASSERT_GT(node, 0);
  EXPECT_EQ(import->Wait(), 0);
  EXPECT_EQ(testing::WaitProgram(node), 0);
  RecordProperty("milliseconds",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count()));
  const BaseContent content = ReadBase(Base());
  RecordProperty("turns between the writers", content.turns);
  EXPECT_EQ(content.importedLines, Numbered("LINE ", 1, kInputLines));
  std::map<std::string, std::vector<std::string>> writers = {{"BBS", Numbered("BBS ", 0, 50)},
                                                             {"NODE", Numbered("NODE ", 1, 250)}};
  EXPECT_EQ(content.writerSubjects, writers);
  // The BBS's 50 messages stand together, with messages of the import
  // before and after them.
  const std::vector<std::string>& senders = content.senders;
  const auto first = std::find(senders.begin() + 1, senders.end(), "BBS");
  ASSERT_LE(first + 50, senders.end());
  EXPECT_EQ(std::count(first, first + 50, "BBS"), 50);
  EXPECT_NE(std::find(senders.begin(), first, "SYSOP"), first);
  EXPECT_NE(std::find(first + 50, senders.end(), "SYSOP"), senders.end());
  ExpectCheckClean();
}

// Waits until process `pid` catches SIGINT, SIGTERM and SIGHUP; false when it
// ended first.
bool WaitForSignalHandlers(int pid) {
  const unsigned long wanted =
      (1ul << (SIGINT - 1)) | (1ul << (SIGTERM - 1)) | (1ul << (SIGHUP - 1));
  for (;;) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    unsigned long caught = 0;
    bool running = status.good();
    while (std::getline(status, line)) {
      if (line.starts_with("State:") && line.find('Z') != std::string::npos) running = false;
      if (line.starts_with("SigCgt:")) caught = std::stoul(line.substr(7), nullptr, 16);
    }
    if (!running) return false;
    if ((caught & wanted) == wanted) return true;
    usleep(1000);
  }
}

TEST_F(LiveImportTest, SignalsLeaveWholeMessages) {
  // `afterMessages` < 0: the signal comes while the import waits for the lock
  // field, before it has appended anything, so it is certain to cut the import
  // short. Otherwise it comes once that many of its messages are in the base
  // (the last case: as the import is ending).
  struct Interruption {
    int signal;
    int afterMessages;
  };
  const int before = static_cast<int>(index_before_.size() / 64);
  const Interruption interruptions[] = {
      {SIGINT, -1},  {SIGTERM, -1}, {SIGHUP, -1},  {SIGINT, 1},
      {SIGTERM, 30}, {SIGHUP, 300}, {SIGINT, 900}, {SIGTERM, kInputMessages}};
  int cutShort = 0;
  for (const Interruption& interruption : interruptions) {
    const std::string label = "signal " + std::to_string(interruption.signal) + " after " +
                              std::to_string(interruption.afterMessages) + " messages";
    WriteHostFile(Base(), base_before_);
    WriteHostFile(Base() + ".idx", index_before_);
    int status = -2;
    {
      testing::HeldLockField lock(Base());
      ASSERT_TRUE(lock.held());
      const int import = StartImport();
      ASSERT_GT(import, 0);
      ASSERT_TRUE(WaitForSignalHandlers(import)) << label;
      if (interruption.afterMessages < 0) {
        kill(import, interruption.signal);
        status = testing::WaitProgram(import);
        EXPECT_EQ(status, 3) << label;
      } else {
        lock.Release();
        WaitForImported(import, Base(), before, interruption.afterMessages);
        kill(import, interruption.signal);
        status = testing::WaitProgram(import);
        EXPECT_TRUE(status == 3 || status == 0) << label << ": " << status;
      }
    }
    const BaseContent content = ReadBase(Base());
    const int imported = static_cast<int>(content.importedLines.size());
    EXPECT_EQ(content.importedLines, Numbered("LINE ", 1, imported)) << label;
    if (status == 3) {
      EXPECT_LT(imported, kInputLines) << label;
      ++cutShort;
    } else {
      EXPECT_EQ(imported, kInputLines) << label;
    }
    RecordProperty(label + ": lines imported", imported);
    ExpectCheckClean();
    EXPECT_FALSE(HostFileExists(work_.Join("temp.fgo")));
  }
  EXPECT_GE(cutShort, 3);
}

}  // namespace
}  // namespace quill
