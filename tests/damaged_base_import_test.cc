// An import into a damaged message base: the import must refuse the
// conference with one logged line naming the base and quillpcb-check, write
// nothing at all, and end with exit status 1. What an interrupted append
// left behind the last message is no damage: it is cut, and the import
// writes behind the last counted message.
#include <functional>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "export/export_driver.h"
#include "gtest/gtest.h"
#include "import/import_driver.h"
#include "support/direct_file_system.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "support/current_directory.h"
#include "support/file_edit.h"
#include "support/five_messages.h"
#include "support/test_host.h"
#include "sample/host_files.h"

namespace quill {
namespace {

using testing::Int32Le;
using testing::FiveMessages;
using std::string_literals::operator""s;
using testing::OverwriteBytes;
using testing::TruncateFile;

constexpr ModeDrivers kDrivers = {ImportMessages, ExportMessages};

// An index record naming `offset`, its other bytes blank.
std::string RecordAt(int32_t offset) { return Int32Le(offset) + std::string(60, ' '); }

// Rewrites the whole file as its old contents followed by `bytes`.
void AppendBytes(const std::string& path, const std::string& bytes) {
  WriteHostFile(path, ReadHostFile(path) + bytes);
}

// One way of damaging the five-message base, which is two blocks of 256 bytes per message after a
// 128-byte header block, so message k starts at 128 + 256 * (k - 1) and message 5 ends at 1408.
struct Damage {
  const char* name;
  // Called with the base and index paths after the tree is built and before the import runs.
  std::function<void(const std::string& base, const std::string& index)> edit;
  std::string problem;  // as the logged line names it
};

// Index records are 64 bytes, so record k starts at 64 * (k - 1): cutting the index to 300 bytes
// leaves 300 / 64 = 4 whole records, and two appended records make 7. The 32768 bytes of
// MoreThanOneMessageBehindTheLast exceed the 32640 (255 blocks of 128 bytes) that the
// whole-message leftover below is allowed.
const Damage kDamages[] = {
    {"IndexMissing", [](auto&, auto& index) { testing::RemoveFile(index); },
     "its index is missing, but messages 1 to 5 need 5"},
    {"IndexEmpty", [](auto&, auto& index) { TruncateFile(index, 0); },
     "its index holds 0 records, but messages 1 to 5 need 5"},
    {"IndexShort", [](auto&, auto& index) { TruncateFile(index, 256); },
     "its index holds 4 records, but messages 1 to 5 need 5"},
    {"IndexCutInsideLastRecord", [](auto&, auto& index) { TruncateFile(index, 300); },
     "its index holds 4 records, but messages 1 to 5 need 5"},
    {"IndexTwoRecordsTooLong",
     [](auto&, auto& index) { AppendBytes(index, RecordAt(1408) + RecordAt(1664)); },
     "its index holds 7 records, but messages 1 to 5 need 5"},
    {"IndexRecordBehindNamingAnEarlierMessage",
     [](auto&, auto& index) { AppendBytes(index, RecordAt(128)); },
     "its index holds a record behind its last message that names offset 128, not the end of "
     "its messages"},
    {"LowestZeroed", [](auto& base, auto&) { OverwriteBytes(base, 4, "\0\0\0\0"s); },
     "its lowest message number is 0, but its highest is 5 and its active count 5"},
    {"HighestRaised", [](auto& base, auto&) { OverwriteBytes(base, 0, "\x00\x00\x40\x83"s); },
     "its index holds 5 records, but messages 1 to 6 need 6"},
    {"HighestNegative", [](auto& base, auto&) { OverwriteBytes(base, 0, "\x00\x00\x80\x81"s); },
     "its header holds a message number or count that is no whole number"},
    {"HighestBelowLowest", [](auto& base, auto&) { OverwriteBytes(base, 4, "\x00\x00\x60\x83"s); },
     "its highest message number, 5, is below its lowest, 7"},
    {"BaseCutMidBlock", [](auto& base, auto&) { TruncateFile(base, 1308); },
     "message 5 ends at byte 1408, beyond the end of the base (1308 bytes)"},
    {"BaseCutInsideLastHeader", [](auto& base, auto&) { TruncateFile(base, 1200); },
     "the index record of message 5 names offset 1152, beyond the end of the base (1200 bytes)"},
    {"BaseCutToItsHeader", [](auto& base, auto&) { TruncateFile(base, 128); },
     "the index record of message 5 names offset 1152, beyond the end of the base (128 bytes)"},
    {"BaseShorterThanItsHeader", [](auto& base, auto&) { TruncateFile(base, 100); },
     "it is 100 bytes long, shorter than its header block"},
    {"LastOffsetOffBlockBoundary",
     [](auto&, auto& index) { OverwriteBytes(index, 256, Int32Le(1157)); },
     "the index record of message 5 names offset 1157, not on a 128-byte block boundary"},
    {"LastOffsetZero", [](auto&, auto& index) { OverwriteBytes(index, 256, Int32Le(0)); },
     "the index record of message 5 names no message"},
    {"LastBlockCountZero", [](auto& base, auto&) { OverwriteBytes(base, 1152 + 9, "\0"s); },
     "message 5 has a block count of 0"},
    {"MoreThanOneMessageBehindTheLast",
     [](auto& base, auto&) { AppendBytes(base, std::string(32768, 'x')); },
     "32768 bytes behind its last message belong to no message"},
    // Bytes behind the last message that cutting would take from another.
    {"EarlierMessageReachingPastTheLast",
     [](auto& base, auto&) {
       OverwriteBytes(base, 640 + 9, "\x07");  // message 3: 7 blocks, to 1536
       // The base is now 1708 bytes, so message 3's new end at 1536 lies inside the bytes that
       // cutting back to 1408 would remove.
       AppendBytes(base, std::string(300, 'x'));
     },
     "message 3 ends at byte 1536, behind the end of its last message (1408)"},
    {"EarlierMessageBehindTheLast",
     [](auto& base, auto& index) {
       AppendBytes(base, ReadHostFile(base).substr(896, 256));  // message 4 once more
       // Record 4 sits at 192 (3 * 64), and it now names the copy at 1408, which ends at 1408 +
       // 256 = 1664.
       OverwriteBytes(index, 192, Int32Le(1408));
     },
     "message 4 ends at byte 1664, behind the end of its last message (1408)"},
};

class DamagedBaseImportTest : public ::testing::TestWithParam<Damage> {
 protected:
  DamagedBaseImportTest() : cwd_(dir_.path()) {
    // Copies the tree's environment variables into the host the program runs against, so it finds
    // this tree.
    for (const auto& [name, value] : bbs_.environment()) test_.environment.variables[name] = value;
    WriteHostFile(dir_.Join("NEW.TXT"), "NEW TEXT\r\n");
  }

  // Both paths name conference 0, the conference that the import's -C0 targets.
  std::string Base() const { return bbs_.MessageBaseFile(0); }
  std::string Index() const { return bbs_.MessageIndexFile(0); }
  int Import() { return RunMain(test_.host, "I -C0 NEW.TXT", kDrivers); }

  // The members are built in the order they are declared, so cwd_ must follow dir_, whose path it
  // needs; bbs_ comes after cwd_, so the tree is built with dir_ already the current directory.
  TempDir dir_;
  testing::CurrentDirectoryScope cwd_;
  BbsTree bbs_{FiveMessages()};
  testing::TestHost test_;
};

TEST_P(DamagedBaseImportTest, RefusedWithNothingWritten) {
  const Damage& damage = GetParam();
  damage.edit(Base(), Index());
  const std::string base = ReadHostFile(Base());
  // A negative length stands for a file that does not exist; the IndexMissing damage takes this
  // path.
  const bool indexExists = testing::FileLength(Index()) >= 0;
  // The snapshot is taken after the edit, so the assertions below compare against the damaged
  // files and not the originals.
  const std::string index = indexExists ? ReadHostFile(Index()) : "";

  EXPECT_EQ(Import(), kExitItemErrorsLogged);
  EXPECT_EQ(ReadHostFile(Base()), base);
  // The refused import must not recreate a missing index, either.
  EXPECT_EQ(testing::FileLength(Index()) >= 0, indexExists);
  if (indexExists) {
    EXPECT_EQ(ReadHostFile(Index()), index);
  }
  const std::string log = ReadHostFile(dir_.Join("quillpcb.log"));
  // The whole line must appear verbatim, with the damage's problem text set inside the
  // parentheses.
  const std::string line = "Message base " + bbs_.MessageBaseBbsPath(0) +
                           " and its index do not agree (" + damage.problem +
                           "); nothing was written, import ended at NEW.TXT. Run quillpcb-check "
                           "to see the damage.";
  EXPECT_NE(log.find(line), std::string::npos) << log;
}

// Each Damage's name becomes the test's name, so names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedBaseImportTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// What an append of ours stopped midway leaves: bytes behind the last
// message (a message cut anywhere) and at most one index record behind the
// last, naming where those bytes start.
struct Leftover {
  const char* name;
  std::string baseBytes;
  std::string indexBytes;
};

// Each entry is added to the clean base and index below; the names state what each byte string
// stands for.
const Leftover kLeftovers[] = {
    {"PartOfAHeaderBlock", "\x20\x00\x00\x00\x83"s, ""},
    {"WholeMessageWithoutItsRecord", std::string(256, 'x'), ""},
    {"WholeMessageAndPartOfItsRecord", std::string(256, 'x'), "\x80\x05\x00"s},
    {"WholeMessageAndItsRecord", std::string(32640, 'x'), RecordAt(1408)},
    {"RecordNamingTheEndWithNoBytesBehind", "", RecordAt(1408)},
};

TEST_F(DamagedBaseImportTest, LeftoversOfAnInterruptedAppendAreCutFirst) {
  const std::string base = ReadHostFile(Base());
  const std::string index = ReadHostFile(Index());
  // Each pass rewrites both files from the clean snapshot, so one leftover's import never carries
  // into the next.
  for (const Leftover& leftover : kLeftovers) {
    SCOPED_TRACE(leftover.name);
    WriteHostFile(Base(), base + leftover.baseBytes);
    WriteHostFile(Index(), index + leftover.indexBytes);
    // Leftovers count as no damage, so the import completes instead of refusing.
    EXPECT_EQ(Import(), kExitCompleted);
    const std::string after = ReadHostFile(Base());
    // The new message 6 stands where message 5 ends, its record behind the fifth.
    ASSERT_EQ(after.size(), 1408u + 256u);
    // Bytes 0 to 127, the header block, are left out because the import updates it.
    EXPECT_EQ(after.substr(128, 1280), base.substr(128, 1280));
    // The text follows the new message's own 128-byte header block.
    EXPECT_EQ(after.substr(1408 + 128, 9), "NEW TEXT\xE3"s);
    const std::string indexAfter = ReadHostFile(Index());
    // Six records of 64 bytes each.
    ASSERT_EQ(indexAfter.size(), 384u);
    EXPECT_EQ(indexAfter.substr(0, 320), index);
    // The sixth record names offset 1408 and then number 6.
    EXPECT_EQ(indexAfter.substr(320, 8), Int32Le(1408) + Int32Le(6));
    DirectFileSystem files;
    // Any problem the checker reports fails the test.
    CheckMessageBase(files, Base(), [](const std::string& problem) { ADD_FAILURE() << problem; });
  }
}

}  // namespace
}  // namespace quill
