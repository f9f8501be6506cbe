// Damaged message bases, as decades of crashes leave them: the export must
// finish normally on each (never crash, never run on through numbers the
// base does not hold), export what can be read, and the base checker must
// name the damage. Where an index record and the header it points at do not
// agree (the header not in the base, off a block boundary, or holding
// another number), the export reads no further in that conference and logs
// it: it cannot tell such damage from a base packed under it.
#include <functional>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "export/export_driver.h"
#include "gtest/gtest.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/direct_file_system.h"
#include "support/file_edit.h"
#include "support/five_messages.h"
#include "support/test_host.h"

namespace quill {
namespace {

using testing::Int32Le;
using testing::FiveMessages;
using std::string_literals::operator""s;
using testing::OverwriteBytes;
using testing::TruncateFile;

Status NoImport(Run&) { return Status(); }
constexpr ModeDrivers kDrivers = {NoImport, ExportMessages};

int64_t MessageAt(int k) { return 128 + 256 * (k - 1); }

struct Damage {
  const char* name;
  std::function<void(const std::string& base, const std::string& index)> edit;
  // The message texts in the export's output, and the messages written (a
  // message may be written without its text).
  std::vector<std::string> texts;
  int written;
  // The forward export logged that the index and a header disagree.
  bool logged;
  // A line the checker reports for the damage.
  std::string problem;
};

const std::vector<std::string> kAll = {"MAIN 1", "MAIN 2", "MAIN 3", "MAIN 4", "MAIN 5"};

const Damage kDamages[] = {
    {"BaseCutInsideLastMessage", [](auto& base, auto&) { TruncateFile(base, 1308); }, kAll, 5,
     false, "message 5: its 2 blocks run past the end of the base (1308 bytes)"},
    {"BaseCutInsideLastHeader",
     [](auto& base, auto&) { TruncateFile(base, 1200); },
     {"MAIN 1", "MAIN 2", "MAIN 3", "MAIN 4"},
     4,
     true,
     "message 5: header offset 1152 lies beyond the end of the base (1200 bytes)"},
    {"BaseCutToItsHeader",
     [](auto& base, auto&) { TruncateFile(base, 128); },
     {},
     0,
     true,
     "message 1: header offset 128 lies beyond the end of the base (128 bytes)"},
    {"IndexCutInsideRecord",
     [](auto&, auto& index) { TruncateFile(index, 200); },
     {"MAIN 1", "MAIN 2", "MAIN 3"},
     3,
     false,
     "the index is 200 bytes, not a whole number of 64-byte records"},
    {"IndexShorterThanRange",
     [](auto&, auto& index) { TruncateFile(index, 128); },
     {"MAIN 1", "MAIN 2"},
     2,
     false,
     "the index holds 2 records, 3 fewer than messages 1 to 5 need: messages 3 to 5 have none"},
    {"IndexLongerThanRange",
     [](auto&, auto& index) {
       OverwriteBytes(index, 320, Int32Le(MessageAt(1)) + Int32Le(6) + std::string(56, ' '));
     },
     kAll, 5, false, "the index holds 6 records, 1 more than messages 1 to 5 need"},
    {"IndexOffsetBeyondEnd",
     [](auto&, auto& index) { OverwriteBytes(index, 128, Int32Le(1 << 30)); },
     {"MAIN 1", "MAIN 2"},
     2,
     true,
     "message 3: header offset 1073741824 lies beyond the end of the base (1408 bytes)"},
    {"IndexOffsetMostNegative",
     [](auto&, auto& index) { OverwriteBytes(index, 128, Int32Le(INT32_MIN)); },
     {"MAIN 1", "MAIN 2", "MAIN 4", "MAIN 5"},
     4,
     false,
     "message 3: header offset 2147483648 lies beyond the end of the base (1408 bytes)"},
    {"IndexOffsetOffBlockBoundary",
     [](auto&, auto& index) { OverwriteBytes(index, 64, Int32Le(MessageAt(2) + 5)); },
     {"MAIN 1"},
     1,
     true,
     "message 2: header offset 389 is not on a 128-byte block boundary"},
    {"BlockCountZero",
     [](auto& base, auto&) { OverwriteBytes(base, MessageAt(2) + 9, "\0"s); },
     {"MAIN 1", "MAIN 3", "MAIN 4", "MAIN 5"},
     5,
     false,
     "message 2: block count 0"},
    {"BlockCountBeyondFile",
     [](auto& base, auto&) { OverwriteBytes(base, MessageAt(5) + 9, "\xFF"); }, kAll, 5, false,
     "message 5: its 255 blocks run past the end of the base (1408 bytes)"},
    {"BlockCountOverLaterMessages",
     [](auto& base, auto&) { OverwriteBytes(base, MessageAt(2) + 9, "\x05"); }, kAll, 5, false,
     "message 3: its header at 640 lies inside the message before it, which ends at 1024"},
    {"ExtendedHeadersWithoutEnd",
     [](auto& base, auto&) {
       OverwriteBytes(base, MessageAt(3) + 128, "\xFF\x40");
       OverwriteBytes(base, MessageAt(3) + 128 + 72, "\xFF\x40");
     },
     {"MAIN 1", "MAIN 2", "MAIN 4", "MAIN 5"},
     5,
     false,
     "message 3: an extended header runs past the end of the message"},
    {"HighestNumberNegative",
     [](auto& base, auto&) { OverwriteBytes(base, 0, "\x00\x00\x80\x81"s); },
     {},
     0,
     false,
     "the highest message number, -1, is no message number"},
    {"HighestNumberHuge", [](auto& base, auto&) { OverwriteBytes(base, 0, "\xCA\xF2\x49\xE4"s); },
     kAll, 5, false, "the highest message number, 1.00000002e+30, is no message number"},
    {"HighestNumberLargestExponent",
     [](auto& base, auto&) { OverwriteBytes(base, 0, "\xFF\xFF\x7F\xFF"s); }, kAll, 5, false,
     "the highest message number, 1.70141173e+38, is no message number"},
    {"HighestNumberBeyondIndex",
     [](auto& base, auto&) { OverwriteBytes(base, 0, "\x00\x24\x74\x94"s); }, kAll, 5, false,
     "the index holds 5 records, 999995 fewer than messages 1 to 1000000 need: messages 6 to "
     "1000000 have none"},
    {"LowestNumberNegativeHuge",
     [](auto& base, auto&) { OverwriteBytes(base, 4, "\xCA\xF2\xC9\xE4"s); },
     {},
     0,
     false,
     "the lowest message number, -1.00000002e+30, is no message number"},
    {"LowestNumberLargestExponent",
     [](auto& base, auto&) { OverwriteBytes(base, 4, "\xFF\xFF\x7F\xFF"s); },
     {},
     0,
     false,
     "the lowest message number, 1.70141173e+38, is no message number"},
};

class DamagedBaseTest : public ::testing::TestWithParam<Damage> {
 protected:
  DamagedBaseTest() : cwd_(dir_.path()) {}

  TempDir dir_;
  testing::CurrentDirectoryScope cwd_;
};

TEST_P(DamagedBaseTest, ExportFinishesAndCheckerNamesTheDamage) {
  const Damage& damage = GetParam();
  BbsTree bbs(FiveMessages());
  damage.edit(bbs.MessageBaseFile(0), bbs.MessageIndexFile(0));

  testing::TestHost test;
  for (const auto& [name, value] : bbs.environment()) test.environment.variables[name] = value;
  // An export that runs on through numbers the base does not hold meets Esc
  // long before it would end.
  test.keyboard.esc_on_poll = 100000;
  ASSERT_EQ(RunMain(test.host, "O -C0 -MALL -NOH out.txt", kDrivers),
            damage.logged ? kExitItemErrorsLogged : kExitCompleted);
  EXPECT_EQ(ReadHostFile(dir_.Join("quillpcb.log")).find("changed during the export") !=
                std::string::npos,
            damage.logged);
  const std::string output = ReadHostFile(dir_.Join("out.txt"));
  std::vector<std::string> texts;
  for (const std::string& text : kAll) {
    if (output.find(text + "\r\n") != std::string::npos) texts.push_back(text);
  }
  EXPECT_EQ(texts, damage.texts);
  const std::string separator(79, '\xCD');
  int written = 0;
  for (size_t at = output.find(separator); at != std::string::npos;
       at = output.find(separator, at + 1)) {
    ++written;
  }
  EXPECT_EQ(written, damage.written);

  // Backward, through the index scan of a name filter, with the long header.
  EXPECT_NE(RunMain(test.host, "O -C0 -MALL -L -FTSYSOP -LONG out.txt", kDrivers), kExitAborted);

  DirectFileSystem files;
  std::vector<std::string> problems;
  CheckMessageBase(files, bbs.MessageBaseFile(0),
                   [&](const std::string& problem) { problems.push_back(problem); });
  EXPECT_NE(std::find(problems.begin(), problems.end(), damage.problem), problems.end())
      << ::testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedBaseTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quill
