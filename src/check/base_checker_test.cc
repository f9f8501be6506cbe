/*
 * Tests that CheckMessageBase names every departure from a sound message base as one reported
 * line, and counts active and killed messages. The fixture writes a three-message base and its
 * index into a temporary directory. Check runs the checker, collects each reported line, and
 * confirms that result.problems equals the number of lines. The Damage table drives one
 * parameterised test per entry: each entry edits the sound files and lists the exact lines
 * expected, in reporting order. Separate tests cover bases without messages, line separators, and
 * paths that are not regular files.
 */
#include "check/base_checker.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/file_edit.h"

namespace quill {
namespace {

using testing::Int32Le;
using namespace std::string_literals;
using testing::OverwriteBytes;
using testing::RemoveFile;
using testing::TruncateFile;

// MbfSingle bytes, from the format's table: 1 is 00 00 00 81, and so on.
const std::string kMbf0("\x00\x00\x00\x00", 4);
const std::string kMbf1("\x00\x00\x00\x81", 4);
const std::string kMbf2("\x00\x00\x00\x82", 4);
const std::string kMbf3("\x00\x00\x40\x82", 4);
const std::string kMbf4("\x00\x00\x00\x83", 4);
const std::string kMbf5("\x00\x00\x20\x83", 4);

// Appends blanks and then cuts to `width`, so longer text is truncated rather than widened: the
// 33-character subject below fills 33 of its 60 bytes.
std::string Padded(const std::string& text, size_t width) {
  return (text + std::string(width, ' ')).substr(0, width);
}

// A message header block: number, block count and active flag at their
// offsets (1, 9, 120), the rest as the importer writes it.
std::string HeaderBlock(const std::string& number, uint8_t blocks, uint8_t active_flag) {
  // Starts from 128 zero bytes so that any offset left unset reads as zero; the bytes at 5 to 8
  // hold kMbf0.
  std::string block(128, '\0');
  block[0] = ' ';
  block.replace(1, 4, number);
  block.replace(5, 4, kMbf0);
  block[9] = static_cast<char>(blocks);
  block.replace(10, 8, "01-15-97");
  block.replace(18, 5, "12:00");
  block.replace(23, 25, Padded("ALL", 25));
  block.replace(58, 25, Padded("SYSOP", 25));
  block.replace(83, 25, Padded("HELLO", 25));
  block[120] = static_cast<char>(active_flag);
  block[121] = ' ';
  return block;
}

// Builds one 64-byte index record: 4 + 4 + 25 + 25 + 1 + 2 + 3 bytes. A negative `offset` marks
// the message killed, as the checker expects.
std::string IndexRecordBytes(int32_t offset, int32_t number) {
  std::string record = Int32Le(offset) + Int32Le(number) + Padded("ALL", 25) + Padded("SYSOP", 25) +
                       " " + std::string("\xAE\x8A", 2) + std::string(3, '\0');
  return record;
}

// A 72-byte SUBJECT extended header.
std::string SubjectHeader() {
  // 2 + 8 + 60 + 2 = 72 bytes. The checker skips this header before it looks for line separators,
  // so its trailing 0xE3 never counts as a line end.
  return std::string("\xFF\x40", 2) + "SUBJECT:" + Padded("A SUBJECT LONGER THAN TWENTY-FIVE", 60) +
         "N\xE3";
}

class BaseCheckerTest : public ::testing::Test {
 protected:
  // Three messages: 1 at 128 (one block), 2 at 256 (three blocks, its text
  // opened by a SUBJECT extended header), 3 at 640 (one block, killed). The
  // base is 768 bytes; two messages are active.
  void WriteSoundBase() {
    // Base header: highest number 3 at offset 0, lowest 1 at offset 4, active count 2 at offset 8,
    // the offsets the damage cases overwrite.
    std::string header(128, '\0');
    header.replace(0, 4, kMbf3);
    header.replace(4, 4, kMbf1);
    header.replace(8, 4, kMbf2);
    // 72 + 11 = 83 bytes of text, padded with blanks to 256: the two text blocks of message 2,
    // from 384 to 640.
    std::string text = SubjectHeader() + "FIRST LINE\xE3";
    text += std::string(256 - text.size(), ' ');
    WriteHostFile(base_, header + HeaderBlock(kMbf1, 1, 0xE1) + HeaderBlock(kMbf2, 3, 0xE1) + text +
                             HeaderBlock(kMbf3, 1, 0xE2));
    // Three records (192 bytes) for messages 1 to 3; message 3's offset is negated because its
    // header flag is 0xE2.
    WriteHostFile(index_,
                  IndexRecordBytes(128, 1) + IndexRecordBytes(256, 2) + IndexRecordBytes(-640, 3));
  }

  // Checks the base on a board whose line separator is `separator`.
  std::vector<std::string> Check(char separator = '\xE3') {
    // Collects lines in the order the checker reports them; the damage cases compare this whole
    // vector.
    std::vector<std::string> problems;
    result_ = CheckMessageBase(
        files_, base_, [&](const std::string& problem) { problems.push_back(problem); }, separator);
    // Each reported line must also be counted once in the result.
    EXPECT_EQ(result_.problems, static_cast<int64_t>(problems.size()));
    return problems;
  }

  // Each test gets a fresh directory, so files written by one test never reach another.
  TempDir dir_;
  DirectFileSystem files_;
  const std::string base_ = dir_.Join("MSGS");
  // Matches the path the checker derives for the index.
  const std::string index_ = base_ + ".idx";
  BaseCheckResult result_;
};

// Two active and one killed, matching the base header's active count of 2, so no count problem
// arises.
TEST_F(BaseCheckerTest, SoundBaseIsClean) {
  WriteSoundBase();
  EXPECT_TRUE(Check().empty());
  EXPECT_EQ(result_.activeMessages, 2);
  EXPECT_EQ(result_.killedMessages, 1);
}

// A text written for the other kind of board: its lines end with the other
// board's separator and never with this board's.
TEST_F(BaseCheckerTest, TextWhoseLinesEndWithTheOtherBoardsSeparator) {
  // Message 2's only line ends with 0xE3 and its text holds no CR, so a CR board reports it.
  WriteSoundBase();  // message 2: a SUBJECT header, then "FIRST LINE" 0xE3
  EXPECT_EQ(Check('\r'), (std::vector<std::string>{
                             "message 2: its lines end with 0xE3, but this board ends message "
                             "lines with 0x0D (PCBOARD.DAT line 208)"}));
  // 256 + 128 is where message 2's text starts; after the 72-byte SUBJECT header and the 10
  // letters of "FIRST LINE", byte 466 is the line's separator.
  const int64_t line_end = 256 + 128 + 72 + 10;
  OverwriteBytes(base_, line_end, "\r");
  EXPECT_TRUE(Check('\r').empty());
  // Now the text holds CR but no 0xE3, so it is the 0xE3 board that complains.
  EXPECT_EQ(Check('\xE3'), (std::vector<std::string>{
                               "message 2: its lines end with 0x0D, but this board ends message "
                               "lines with 0xE3 (PCBOARD.DAT line 208)"}));
  // On a board that ends lines with CR, 0xE3 may stand in a line as a letter.
  OverwriteBytes(base_, line_end - 4, "\xE3");
  // Byte 462 is the L of LINE. The text still holds a CR, and the checker complains only when the
  // board's own separator is absent, so this is clean.
  EXPECT_TRUE(Check('\r').empty());
}

// Each step leaves no messages to check. A zero lowest number means the base is not initialised,
// and an empty index matches it.
TEST_F(BaseCheckerTest, BasesWithoutMessagesAreClean) {
  EXPECT_TRUE(Check().empty());  // neither base nor index
  WriteHostFile(base_, "");
  EXPECT_TRUE(Check().empty());
  WriteHostFile(base_, std::string(128, '\0'));  // not initialised
  EXPECT_TRUE(Check().empty());
  WriteHostFile(index_, "");
  EXPECT_TRUE(Check().empty());
  // Every message purged: the lowest number is one above the highest.
  std::string header(128, '\0');
  header.replace(0, 4, kMbf2);
  header.replace(4, 4, kMbf3);
  WriteHostFile(base_, header);
  // Highest 2 with lowest 3 gives messages() = 3 - 2... that is, 2 - 3 + 1 = 0, so the empty index
  // is exactly what the range needs.
  EXPECT_TRUE(Check().empty());
}

// A base or index that is not a regular file is named, and not opened: a
// FIFO would hold the checker until a writer came.
TEST_F(BaseCheckerTest, BaseOrIndexThatIsNoRegularFileIsNamed) {
  WriteSoundBase();
  RemoveFile(index_);
  // The sound base is still in place, so only the index's kind is reported.
  ASSERT_EQ(::mkfifo(index_.c_str(), 0600), 0);
  EXPECT_EQ(Check(), std::vector<std::string>{"the index is a FIFO, not a regular file"});
  RemoveFile(base_);
  std::filesystem::create_directory(base_);
  // The index is still a FIFO here, yet only one line appears: the base is tested first and the
  // checker returns on its first such problem.
  EXPECT_EQ(Check(),
            std::vector<std::string>{"the message base is a directory, not a regular file"});
}

// `name` becomes the test's suffix; `edit` receives the base and index paths; `problems` lists the
// expected lines in reporting order.
struct Damage {
  const char* name;
  std::function<void(const std::string& base, const std::string& index)> edit;
  std::vector<std::string> problems;
};

// Reuses the fixture so that every damage case starts from the same sound base.
class BaseCheckerDamageTest : public BaseCheckerTest,
                              public ::testing::WithParamInterface<Damage> {};

TEST_P(BaseCheckerDamageTest, NamesEachProblem) {
  WriteSoundBase();
  GetParam().edit(base_, index_);
  EXPECT_EQ(Check(), GetParam().problems);
}

// Offsets refer to the sound layout: base header at 0, messages at 128, 256 and 640, text of
// message 2 from 384, end at 768; index records at 0, 64 and 128. For example, cutting the base to
// 700 bytes leaves a partial block, and message 3's header at 640 then needs bytes up to 768.
const Damage kDamages[] = {
    {"BaseCutInsideLastMessage",
     [](auto& base, auto&) { TruncateFile(base, 700); },
     {"the message base is 700 bytes, not a whole number of 128-byte blocks",
      "message 3: header offset 640 lies beyond the end of the base (700 bytes)"}},
    {"BaseCutInsideSecondMessage",
     [](auto& base, auto&) { TruncateFile(base, 512); },
     {"message 2: its 3 blocks run past the end of the base (512 bytes)",
      "message 3: header offset 640 lies beyond the end of the base (512 bytes)"}},
    {"BaseShorterThanItsHeader",
     [](auto& base, auto&) { TruncateFile(base, 100); },
     {"the message base is 100 bytes, shorter than its 128-byte header"}},
    {"BaseMissing",
     [](auto& base, auto&) { RemoveFile(base); },
     {"the message base is missing, but its index holds 192 bytes"}},
    {"IndexCutInsideRecord",
     [](auto&, auto& index) { TruncateFile(index, 160); },
     {"the index is 160 bytes, not a whole number of 64-byte records",
      "the index holds 2 records, 1 fewer than messages 1 to 3 need: message 3 has none"}},
    {"IndexShorterThanRange",
     [](auto&, auto& index) { TruncateFile(index, 64); },
     {"the index holds 1 record, 2 fewer than messages 1 to 3 need: messages 2 to 3 have none"}},
    {"IndexLongerThanRange",
     [](auto&, auto& index) { OverwriteBytes(index, 192, IndexRecordBytes(768, 4)); },
     {"the index holds 4 records, 1 more than messages 1 to 3 need"}},
    // The BBS numbers index records with 16 bits: 32767 records at most.
    {"IndexAtTheLimit",
     [](auto&, auto& index) { TruncateFile(index, 32767 * 64); },
     {"the index holds 32767 records, 32764 more than messages 1 to 3 need"}},
    {"IndexPastTheLimit",
     [](auto&, auto& index) { TruncateFile(index, 32768 * 64); },
     {"the index holds 32768 records, more than the 32767 an index can hold",
      "the index holds 32768 records, 32765 more than messages 1 to 3 need"}},
    {"RangePastTheLimit",  // highest number 32768 (2^15)
     [](auto& base, auto&) { OverwriteBytes(base, 0, std::string("\x00\x00\x00\x90", 4)); },
     {"messages 1 to 32768 need 32768 index records, more than the 32767 an index can hold",
      "the index holds 3 records, 32765 fewer than messages 1 to 32768 need: messages 4 to "
      "32768 have none"}},
    {"IndexMissing",
     [](auto&, auto& index) { RemoveFile(index); },
     {"the index is missing (messages 1 to 3)"}},
    {"IndexOffsetBeyondEnd",
     [](auto&, auto& index) { OverwriteBytes(index, 128, Int32Le(8192)); },
     {"message 3: header offset 8192 lies beyond the end of the base (768 bytes)"}},
    {"IndexOffsetOffBlockBoundary",
     [](auto&, auto& index) { OverwriteBytes(index, 64, Int32Le(300)); },
     {"message 2: header offset 300 is not on a 128-byte block boundary"}},
    {"IndexOffsetZero",
     [](auto&, auto& index) { OverwriteBytes(index, 0, Int32Le(0)); },
     {"message 1: the index record names no message (header offset 0)"}},
    {"IndexNumberWrong",
     [](auto&, auto& index) { OverwriteBytes(index, 64 + 4, Int32Le(7)); },
     {"index record 2 holds message number 7, but stands for message 2"}},
    {"HeaderNumberWrong",
     [](auto& base, auto&) { OverwriteBytes(base, 256 + 1, kMbf4); },
     {"message 2: the header at 256 holds message number 4"}},
    {"BlockCountZero",
     [](auto& base, auto&) { OverwriteBytes(base, 256 + 9, "\x00"s); },
     {"message 2: block count 0"}},
    {"BlockCountBeyondFile",
     [](auto& base, auto&) { OverwriteBytes(base, 640 + 9, "\x09"); },
     {"message 3: its 9 blocks run past the end of the base (768 bytes)"}},
    {"BlockCountOverlapsNext",
     [](auto& base, auto&) { OverwriteBytes(base, 256 + 9, "\x04"); },
     {"message 3: its header at 640 lies inside the message before it, which ends at 768"}},
    {"BlocksBelongingToNoMessage",
     [](auto& base, auto&) { OverwriteBytes(base, 256 + 9, "\x02"); },
     {"message 3: bytes 512 to 640 before it belong to no message"}},
    {"BlocksAfterLastMessage",
     [](auto& base, auto&) { OverwriteBytes(base, 768, std::string(256, ' ')); },
     {"bytes 768 to 1024 at the end of the base belong to no message"}},
    {"ExtendedHeadersWithoutEnd",
     [](auto& base, auto&) {
       // Chains starts of extended headers at text positions 0, 72, 144 and 216 of message 2; the
       // last would end at 288, past the 256-byte text.
       for (int at : {384 + 72, 384 + 144, 384 + 216}) OverwriteBytes(base, at, "\xFF\x40");
     },
     {"message 2: an extended header runs past the end of the message"}},
    {"KilledInIndexActiveInHeader",
     [](auto&, auto& index) { OverwriteBytes(index, 0, Int32Le(-128)); },
     {"message 1: the index marks it killed (negative offset), but its header is active"}},
    {"KilledInHeaderActiveInIndex",
     [](auto& base, auto&) { OverwriteBytes(base, 128 + 120, "\xE2"); },
     {"message 1: its header marks it killed, but its index offset is positive"}},
    {"ActiveFlagNeither",
     [](auto& base, auto&) { OverwriteBytes(base, 128 + 120, "\x00"s); },
     {"message 1: active flag 0x00 is neither active (0xE1) nor killed (0xE2)"}},
    {"LockFieldLeftLocked",
     [](auto& base, auto&) { OverwriteBytes(base, 16, "LOCKED"); },
     {"the lock field holds \"LOCKED\": a writer is appending now, or stopped while appending"}},
    {"HighestNumberNegative",
     [](auto& base, auto&) { OverwriteBytes(base, 0, std::string("\x00\x00\x80\x81", 4)); },
     {"the highest message number, -1, is no message number"}},
    {"LowestNumberHuge",
     [](auto& base, auto&) { OverwriteBytes(base, 4, std::string("\xCA\xF2\x49\xE4", 4)); },
     {"the lowest message number, 1.00000002e+30, is no message number"}},
    {"CountWithLargestExponent",
     [](auto& base, auto&) { OverwriteBytes(base, 8, std::string("\xFF\xFF\x7F\xFF", 4)); },
     {"the active message count, 1.70141173e+38, is no count"}},
    {"HighestNumberFraction",
     [](auto& base, auto&) { OverwriteBytes(base, 0, std::string("\x00\x00\x20\x82", 4)); },
     {"the highest message number, 2.5, is no message number"}},
    {"HighestBelowLowest",
     [](auto& base, auto&) { OverwriteBytes(base, 4, kMbf5); },
     {"the highest message number, 3, is below the lowest, 5"}},
    {"ActiveCountWrong",
     [](auto& base, auto&) { OverwriteBytes(base, 8, kMbf5); },
     {"the active message count is 5, but 2 messages are active"}},
    {"NotInitialisedButHoldingMessages",
     [](auto& base, auto&) { OverwriteBytes(base, 0, std::string(12, '\0')); },
     {"the base is not initialised (lowest message number 0), but holds 640 bytes behind its "
      "header",
      "the base is not initialised (lowest message number 0), but its index holds 192 bytes"}},
};

// Test names come from the Damage names, so every name must be unique and made only of characters
// valid in a test name.
INSTANTIATE_TEST_SUITE_P(Damages, BaseCheckerDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quill
