// An append stopped at every point, as by a crash or a power cut: the first k
// changes of one append reach the files and none after them (the undo's
// neither), for every k. After quillpcb-check --repair the base must be
// sound, hold every message of before byte for byte, and hold either nothing
// of the new message or all of it.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "check/base_repair.h"
#include "gtest/gtest.h"
#include "import/message_appender.h"
#include "import/part_header.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/crash_file_system.h"
#include "support/direct_file_system.h"
#include "support/test_host.h"

namespace quill {
namespace {

using std::string_literals::operator""s;

// A base and its index as bytes; nullopt for a missing file.
struct Files {
  std::optional<std::string> base;
  std::optional<std::string> index;
};

// `count` lines of `width` characters, for messages of many blocks.
std::vector<std::string> Lines(const std::string& prefix, int count, size_t width) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) {
    std::string line = prefix + " " + std::to_string(k) + " ";
    line.resize(width, '.');
    lines.push_back(line);
  }
  return lines;
}

// The base and index of conference 0 of a BBS holding `conference`.
Files BuiltBase(ConferenceSpec conference) {
  conference.name = "MAIN";
  BbsTree bbs({.conferences = {conference}, .users = {{.name = "THE SYSOP"}}});
  return {ReadHostFile(bbs.MessageBaseFile(0)), ReadHostFile(bbs.MessageIndexFile(0))};
}

// Messages 41 to 43, the last of 192 blocks.
Files BaseFromFortyOne() {
  return BuiltBase({.messages = {{.lines = {"FORTY-ONE"}},
                                 {.toName = "JOHN DOE", .lines = {"FORTY-TWO"}},
                                 {.lines = Lines("FORTY-THREE", 200, 121)}},
                    .lowMessageNumber = 41});
}

struct Scenario {
  const char* name;
  std::function<Files()> files;
};

const Scenario kScenarios[] = {
    {"base numbered from 41, its last message long", BaseFromFortyOne},
    {"the same with the leftovers of an interrupted append",
     [] {
       Files files = BaseFromFortyOne();
       const auto end = static_cast<uint32_t>(files.base->size());
       *files.base += std::string(300, 'x');
       *files.index += std::string{static_cast<char>(end & 0xFF), static_cast<char>(end >> 8),
                                   static_cast<char>(end >> 16), '\0'} +
                       std::string(60, ' ');
       return files;
     }},
    {"base not initialised, a header block of zeros", [] { return BuiltBase({}); }},
    {"no base and no index", [] { return Files{}; }},
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class CrashedAppendTest : public ::testing::TestWithParam<Scenario> {
 protected:
  CrashedAppendTest() {
    values_.fromName = "SYSOP";
    values_.toName = "JOHN DOE";
    values_.subject = "A SUBJECT OF MORE THAN TWENTY-FIVE CHARACTERS";
    values_.subjectHeaders = 1;
    for (const std::string& line : Lines("NEW", 100, 60)) text_ += line + "\xE3";
    blocks_ = PadMessageText(text_, ExtendedHeaderCount(values_)).value_or(0);
  }

  void Write(const Files& files) {
    std::remove(base_.c_str());
    std::remove(index_.c_str());
    if (files.base) WriteHostFile(base_, *files.base);
    if (files.index) WriteHostFile(index_, *files.index);
  }
  // The files as they stand; a missing one reads as empty, as an empty one
  // does to every reader.
  Files Read() const { return {ReadHostFile(base_), ReadHostFile(index_)}; }

  // Appends the new message through `files`.
  void Append(FileSystem& files) {
    testing::TestHost test(&files);
    MessagePart part{values_, 0, 0, blocks_, BuildPartExtendedHeaders(values_, 0, "", '\xE3'), text_};
    (void)AppendMessagePart(test.host, base_, part);
  }

  // quillpcb-check --repair, a minute after the base's last change; its lines.
  std::vector<std::string> Repair() {
    FakeClock clock;
    if (Result<FileTime> changed = direct_.ModificationTime(base_)) {
      clock.epoch_seconds = changed->epochSeconds + kStaleLockSeconds;
    }
    std::vector<std::string> lines;
    RepairMessageBase(direct_, clock, base_,
                      [&](const std::string& line) { lines.push_back(line); });
    return lines;
  }

  std::vector<std::string> Problems() {
    std::vector<std::string> problems;
    CheckMessageBase(direct_, base_, [&](const std::string& line) { problems.push_back(line); });
    return problems;
  }

  TempDir dir_;
  std::string base_ = dir_.Join("MSGS");
  std::string index_ = base_ + ".idx";
  DirectFileSystem direct_;
  MessageValues values_;
  std::string text_;
  uint8_t blocks_ = 0;
};

// The base as compared: its lock field (bytes 16 to 21) left out, since a
// stale "LOCKED" becomes six blanks in the repair; and a header block of
// zeros, a base not initialised and counting nothing, taken as no base.
std::string Compared(std::string base) {
  if (base.size() >= 22) base.replace(16, 6, "");
  if (base == std::string(122, '\0')) base.clear();
  return base;
}

TEST_P(CrashedAppendTest, RepairLeavesTheBaseAsBeforeOrWithTheWholeMessage) {
  const Scenario& scenario = GetParam();
  ASSERT_GT(blocks_, 40);
  // Nothing of the new message: the base of before, once repaired.
  Write(scenario.files());
  Repair();
  const Files nothing = Read();
  // All of it: the append that nothing stopped.
  Write(scenario.files());
  CrashFileSystem counting(direct_);
  Append(counting);
  const int64_t changes = counting.changes();
  ASSERT_GE(changes, 4);
  ASSERT_TRUE(Problems().empty());
  const Files whole = Read();
  ASSERT_EQ(whole.base->size(), std::max<size_t>(nothing.base->size(), 128) + blocks_ * 128u);

  for (int64_t k = 0; k < changes; ++k) {
    SCOPED_TRACE("stopped after " + std::to_string(k) + " of " + std::to_string(changes) +
                 " changes");
    Write(scenario.files());
    CrashFileSystem crash(direct_, k);
    Append(crash);
    const std::vector<std::string> repaired = Repair();
    EXPECT_EQ(Problems(), std::vector<std::string>{}) << ::testing::PrintToString(repaired);
    const Files after = Read();
    EXPECT_NE(after.base->substr(std::min<size_t>(16, after.base->size()), 6), "LOCKED");
    const bool isNothing =
        Compared(*after.base) == Compared(*nothing.base) && after.index == nothing.index;
    const bool isWhole =
        Compared(*after.base) == Compared(*whole.base) && after.index == whole.index;
    // Stopped before its first change, the append left nothing.
    if (k == 0) {
      EXPECT_TRUE(isNothing);
    }
    EXPECT_TRUE(isNothing || isWhole)
        << "base " << after.base->size() << " bytes (before " << nothing.base->size()
        << ", with the message " << whole.base->size() << "), index " << after.index->size()
        << " bytes (before " << nothing.index->size() << ", with the message "
        << whole.index->size() << "); repair: " << ::testing::PrintToString(repaired);
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, CrashedAppendTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return "Scenario" + std::to_string(info.index); });

}  // namespace
}  // namespace quill
