#include "bbs/reading_state.h"

#include <gtest/gtest.h>

#include "sample/bbs_tree.h"
#include "support/direct_file_system.h"
#include "support/fault_file_system.h"
#include "support/file_edit.h"

namespace quill {
namespace {

using std::string_literals::operator""s;

// A BBS of `conferences` defined conferences, the sysop as user 1 and
// `user` as user 2.
BbsSpec TwoUsers(int conferences, UserSpec user) {
  return {.conferences =
              std::vector<ConferenceSpec>(static_cast<size_t>(conferences), {.name = "CONF"}),
          .users = {{.name = "THE SYSOP"}, user}};
}

std::string Bits(const ConferenceFlagBits& bits) {
  return {bits.set3 ? '1' : '0', bits.set4 ? '1' : '0', bits.set5 ? '1' : '0'};
}

// Positions of the "1" characters of a flags text.
std::vector<size_t> Ones(const std::string& flags) {
  std::vector<size_t> ones;
  for (size_t i = 0; i < flags.size(); ++i) {
    if (flags[i] == '1') ones.push_back(i);
  }
  return ones;
}

class ReadingStateTest : public ::testing::Test {
 protected:
  DirectFileSystem direct_;
  FaultInjectionFileSystem files_{direct_};
};

TEST(FlagSetWidthTest, RoundsUpToWholeBytesAndAtLeastFive) {
  const std::pair<int16_t, int32_t> cases[] = {{0, 5},  {1, 5},  {30, 5},   {40, 5},
                                               {41, 6}, {48, 6}, {100, 13}, {-3, 5}};
  for (const auto& [count, width] : cases) EXPECT_EQ(FlagSetWidth(count), width) << count;
}

TEST_F(ReadingStateTest, UpToFortyConferencesEverythingComesFromTheUsersFile) {
  BbsTree bbs(TwoUsers(30, {.name = "JOHN DOE",
                            .flagSet3 = {9},
                            .flagSet4 = {9, 20},
                            .flagSet5 = {0, 9, 29},
                            .lastRead = {{9, 57}}}));
  const BbsConfig config = bbs.config();
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 30, 9)),
            "111");  // set 3 "1": not locked out
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 30, 20)), "010");  // locked out
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 30, 0)), "001");
  std::string flags = ReadScanFlags(files_, config, 2, 30);
  EXPECT_EQ(flags.size(), 40u);
  EXPECT_EQ(Ones(flags), (std::vector<size_t>{0, 9, 29}));
  EXPECT_EQ(ReadLastRead(files_, config, 2, 30, 9), 57);
  EXPECT_EQ(ReadLastRead(files_, config, 2, 30, 10), 0);
  // Six calls, each of which opened the users file alone.
  EXPECT_EQ(files_.Count(FileOperation::kOpen), 6);
}

TEST_F(ReadingStateTest, OverFortyConferencesTheRestComesFromTheUsersInformationFile) {
  // 100 conferences: 13 bytes a flag set. The bytes of conferences 40 and
  // up are put at their area offsets by hand: set 3 at 26, set 4 at 34,
  // set 5 at 42, the pointer of conference 40 at 50.
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .flagSet3 = {3}, .flagSet5 = {3}}));
  const BbsConfig config = bbs.config();
  const int64_t area = bbs.UsersInfoAreaOffset(2);
  const std::string info = bbs.UsersInfoFile();
  testing::OverwriteBytes(info, area + 26, "\x01");                        // set 3: conference 40
  testing::OverwriteBytes(info, area + 34 + 1, "\x01");                    // set 4: conference 48
  testing::OverwriteBytes(info, area + 42, "\x01");                        // set 5: conference 40
  testing::OverwriteBytes(info, area + 42 + 7, "\x08");                    // set 5: conference 99
  testing::OverwriteBytes(info, area + 50, "\xD2\x04\x00\x00"s);           // pointer 40: 1234
  testing::OverwriteBytes(info, area + 50 + 4 * 59, "\x4D\x00\x00\x00"s);  // pointer 99: 77

  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 100, 3)), "101");
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 100, 40)), "101");
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 100, 48)), "010");
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 100, 99)), "001");
  std::string flags = ReadScanFlags(files_, config, 2, 100);
  EXPECT_EQ(flags.size(), 104u);
  EXPECT_EQ(Ones(flags), (std::vector<size_t>{3, 40, 99}));
  EXPECT_EQ(ReadLastRead(files_, config, 2, 100, 40), 1234);
  EXPECT_EQ(ReadLastRead(files_, config, 2, 100, 99), 77);
  EXPECT_EQ(ReadLastRead(files_, config, 2, 100, 41), 0);
  // Conferences at or above 8n address no bit.
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 100, 104)), "000");
}

TEST_F(ReadingStateTest, PointerBelowFortyRewritesTheRecordWithOnlyThePointerChanged) {
  BbsTree bbs(TwoUsers(30, {.name = "JOHN DOE", .flagSet5 = {1}, .lastRead = {{5, 9}}}));
  const std::string users = ReadHostFile(bbs.UsersFile());
  const std::string info = ReadHostFile(bbs.UsersInfoFile());
  EXPECT_TRUE(WriteLastRead(files_, bbs.config(), 2, 30, 5, 100));
  std::string expected = users;
  expected.replace(400 + 225 + 20, 4, "\x00\x00\x48\x87"s);  // 100 as MbfSingle
  EXPECT_EQ(ReadHostFile(bbs.UsersFile()), expected);
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), info);
  EXPECT_EQ(ReadLastRead(files_, bbs.config(), 2, 30, 5), 100);
}

TEST_F(ReadingStateTest, PointerFromFortyUpWritesFourBytes) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .lastRead = {{40, 5}, {41, 6}}}));
  const std::string users = ReadHostFile(bbs.UsersFile());
  std::string expected = ReadHostFile(bbs.UsersInfoFile());
  EXPECT_TRUE(WriteLastRead(files_, bbs.config(), 2, 100, 41, 1234));
  expected.replace(static_cast<size_t>(bbs.UsersInfoAreaOffset(2)) + 54, 4, "\xD2\x04\x00\x00"s);
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), expected);
  EXPECT_EQ(ReadHostFile(bbs.UsersFile()), users);
  EXPECT_EQ(ReadLastRead(files_, bbs.config(), 2, 100, 40), 5);
  EXPECT_EQ(ReadLastRead(files_, bbs.config(), 2, 100, 41), 1234);
}

TEST_F(ReadingStateTest, MarkAddresseeSetsOneBitOfFlagSetOne) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .flagSet1 = {0}}));
  const size_t area = static_cast<size_t>(bbs.UsersInfoAreaOffset(2));
  std::string expected = ReadHostFile(bbs.UsersInfoFile());
  EXPECT_TRUE(MarkAddressee(files_, bbs.config(), 2, 1));
  EXPECT_TRUE(MarkAddressee(files_, bbs.config(), 2, 9));
  EXPECT_TRUE(MarkAddressee(files_, bbs.config(), 2, 40));
  EXPECT_TRUE(MarkAddressee(files_, bbs.config(), 2, 103));  // last byte of set 1
  expected[area] = '\x03';
  expected[area + 1] = '\x02';
  expected[area + 5] = '\x01';
  expected[area + 12] = '\x80';
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), expected);

  files_.ResetCounts();
  EXPECT_TRUE(MarkAddressee(files_, bbs.config(), 2, 9));  // already set: nothing written
  EXPECT_EQ(files_.Count(FileOperation::kWrite), 0);
}

TEST_F(ReadingStateTest, RecordNumberBelowOneOpensNothing) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE"}));
  const BbsConfig config = bbs.config();
  for (int16_t r : {0, -1}) {
    EXPECT_EQ(ReadLastRead(files_, config, r, 100, 3), 0);
    EXPECT_EQ(ReadLastRead(files_, config, r, 100, 50), 0);
    EXPECT_FALSE(WriteLastRead(files_, config, r, 100, 3, 1));
    EXPECT_FALSE(WriteLastRead(files_, config, r, 100, 50, 1));
    EXPECT_EQ(ReadScanFlags(files_, config, r, 100), "");
    EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, r, 100, 3)), "000");
    EXPECT_FALSE(MarkAddressee(files_, config, r, 3));
  }
  EXPECT_EQ(files_.Count(FileOperation::kOpen), 0);
}

// Every operation on a record that lies outside its file: nothing is
// written, and the readers give zero values.
class UnreachableRecordTest : public ReadingStateTest {
 protected:
  void ExpectNothingWritten(const BbsTree& bbs, int16_t r, const std::string& scan_flags) {
    const BbsConfig config = bbs.config();
    const std::string users = ReadHostFile(bbs.UsersFile());
    const std::string info = ReadHostFile(bbs.UsersInfoFile());
    EXPECT_EQ(ReadLastRead(files_, config, r, 100, 40), 0);
    EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, r, 100, 40)), "000");
    EXPECT_EQ(ReadScanFlags(files_, config, r, 100), scan_flags);
    EXPECT_FALSE(WriteLastRead(files_, config, r, 100, 40, 77));
    EXPECT_FALSE(MarkAddressee(files_, config, r, 9));
    EXPECT_EQ(ReadHostFile(bbs.UsersFile()), users);
    EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), info);
  }
};

TEST_F(UnreachableRecordTest, UserRecordBeyondTheUsersFile) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE"}));
  ExpectNothingWritten(bbs, 3, std::string(104, '0'));
  EXPECT_FALSE(WriteLastRead(files_, bbs.config(), 3, 100, 5, 77));
  EXPECT_EQ(testing::FileLength(bbs.UsersFile()), 800);
  testing::TruncateFile(bbs.UsersFile(), 799);  // record 2 cut short
  ExpectNothingWritten(bbs, 2, std::string(104, '0'));
  EXPECT_FALSE(WriteLastRead(files_, bbs.config(), 2, 100, 5, 77));
  EXPECT_EQ(testing::FileLength(bbs.UsersFile()), 799);
}

TEST_F(UnreachableRecordTest, UsersInformationRecordOutsideTheFile) {
  // Set 5 of conference 3 lives in the users file and is still read.
  std::string scan_flags(104, '0');
  scan_flags[3] = '1';
  for (int32_t info_record : {3, 99, 0, -1}) {
    BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE",
                               .flagSet5 = {3},
                               .lastRead = {{40, 5}},
                               .usersInfoRecord = info_record}));
    SCOPED_TRACE(info_record);
    ExpectNothingWritten(bbs, 2, scan_flags);
  }
}

TEST_F(UnreachableRecordTest, UsersInformationRecordCutShort) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .flagSet5 = {40}, .lastRead = {{40, 5}}}));
  // The file ends inside the pointer of conference 40: the flag bytes
  // before it stay reachable.
  const int64_t cut = bbs.UsersInfoAreaOffset(2) + 52;
  testing::TruncateFile(bbs.UsersInfoFile(), cut);
  EXPECT_EQ(ReadLastRead(files_, bbs.config(), 2, 100, 40), 0);
  EXPECT_FALSE(WriteLastRead(files_, bbs.config(), 2, 100, 40, 77));
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, bbs.config(), 2, 100, 40)), "001");
  EXPECT_TRUE(MarkAddressee(files_, bbs.config(), 2, 9));
  EXPECT_EQ(testing::FileLength(bbs.UsersInfoFile()), cut);
}

TEST_F(UnreachableRecordTest, RecordSizeTooSmallForTheArea) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .flagSet5 = {3}}));
  // A record size of 40, below the 60 bytes that precede the area: no byte
  // of the area lies within the user's record.
  testing::OverwriteBytes(bbs.UsersInfoFile(), 12, "\x28\x00\x00\x00"s);
  std::string scan_flags(104, '0');
  scan_flags[3] = '1';
  ExpectNothingWritten(bbs, 2, scan_flags);
}

TEST_F(ReadingStateTest, MissingFilesAreNotCreated) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .flagSet5 = {3}}));
  testing::RemoveFile(bbs.UsersInfoFile());
  EXPECT_FALSE(MarkAddressee(files_, bbs.config(), 2, 9));
  EXPECT_FALSE(WriteLastRead(files_, bbs.config(), 2, 100, 40, 7));
  EXPECT_EQ(Ones(ReadScanFlags(files_, bbs.config(), 2, 100)), (std::vector<size_t>{3}));
  testing::RemoveFile(bbs.UsersFile());
  EXPECT_EQ(ReadLastRead(files_, bbs.config(), 2, 100, 3), 0);
  EXPECT_FALSE(WriteLastRead(files_, bbs.config(), 2, 100, 3, 7));
  EXPECT_EQ(ReadScanFlags(files_, bbs.config(), 2, 100), std::string(104, '0'));
  EXPECT_FALSE(HostFileExists(bbs.UsersFile()));
  EXPECT_FALSE(HostFileExists(bbs.UsersInfoFile()));
}

}  // namespace
}  // namespace quill
