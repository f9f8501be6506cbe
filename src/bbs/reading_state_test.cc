#include "bbs/reading_state.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/file_system_wrapper.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/fault_file_system.h"
#include "support/file_edit.h"
#include "support/flag_text.h"
#include "support/test_host.h"

namespace quill {
namespace {

using std::string_literals::operator""s;
using testing::FlagText;

// A BBS of `conferences` defined conferences, the sysop as user 1 and
// `user` as user 2; the bytes of the users files that the program does not
// interpret hold the tree's filler, so that a stray write shows.
BbsSpec TwoUsers(int conferences, UserSpec user) {
  return {.conferences =
              std::vector<ConferenceSpec>(static_cast<size_t>(conferences), {.name = "CONF"}),
          .users = {{.name = "THE SYSOP"}, user},
          .filler = true};
}

// Byte 100 of users-file record 2: the flags byte.
constexpr size_t kFlags2 = 400 + 100;

std::string Bits(const ConferenceFlagBits& bits) {
  return {bits.set3 ? '1' : '0', bits.set4 ? '1' : '0', bits.set5 ? '1' : '0'};
}

// Positions of the set flags.
std::vector<size_t> Ones(const std::vector<bool>& flags) {
  std::vector<size_t> ones;
  for (size_t i = 0; i < flags.size(); ++i) {
    if (flags[i]) ones.push_back(i);
  }
  return ones;
}

// A clock whose waiting first runs a hook: the moment another process lets
// go of a lock, or a signal arrives.
class HookClock : public FakeClock {
 public:
  std::function<void()> onSleep;
  void SleepMs(int milliseconds) override {
    FakeClock::SleepMs(milliseconds);
    if (onSleep) onSleep();
  }
};

class ReadingStateTest : public ::testing::Test {
 protected:
  bool Written(const Status& result) { return result.ok(); }
  // Not written, for a reason other than a signal.
  static bool NotWritten(const Status& result) {
    return !result.ok() && result.kind() != FailureKind::kInterrupted;
  }

  DirectFileSystem direct_;
  FaultInjectionFileSystem files_{direct_};
  testing::TestHost test_{&files_};
  HookClock clock_;
  Host host_{files_, test_.screen,      test_.keyboard, test_.signals,
             clock_, test_.environment, test_.shell,    test_.errors};
};

TEST(FlagSetWidthTest, RoundsUpToWholeBytesAndAtLeastFive) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 5},  {1, 5},  {30, 5},   {40, 5},
                                               {41, 6}, {48, 6}, {100, 13}, {-3, 5}};
  for (const auto& [count, width] : cases) EXPECT_EQ(FlagSetWidth(count), width) << count;
}

TEST(ConferenceAreaSizeTest, FlagSetsAndPointersFromForty) {
  // 2n + 3(n - 5) + 4 per conference from 40 on.
  const std::pair<int32_t, int64_t> cases[] = {{0, 10},
                                               {30, 10},
                                               {40, 10},
                                               {41, 12 + 3 + 4},
                                               {100, 26 + 24 + 240},
                                               {1000, 250 + 360 + 3840}};
  for (const auto& [count, size] : cases) EXPECT_EQ(ConferenceAreaSize(count), size) << count;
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
  EXPECT_EQ(ReadLastRead(files_, config, 2, 30, 9), 57);
  EXPECT_EQ(ReadLastRead(files_, config, 2, 30, 10), 0);
  // Five calls, each of which opened the users file alone.
  EXPECT_EQ(files_.Count(FileOperation::kOpen), 5);
  std::vector<bool> flags = ReadScanFlags(files_, config, 2, 30);
  EXPECT_EQ(flags.size(), 40u);
  EXPECT_EQ(Ones(flags), (std::vector<size_t>{0, 9, 29}));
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
  std::vector<bool> flags = ReadScanFlags(files_, config, 2, 100);
  EXPECT_EQ(flags.size(), 104u);
  EXPECT_EQ(Ones(flags), (std::vector<size_t>{3, 40, 99}));
  EXPECT_EQ(ReadLastRead(files_, config, 2, 100, 40), 1234);
  EXPECT_EQ(ReadLastRead(files_, config, 2, 100, 99), 77);
  EXPECT_EQ(ReadLastRead(files_, config, 2, 100, 41), 0);
  // Conferences at or above 8n address no bit.
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 100, 104)), "000");
}

TEST_F(ReadingStateTest, PointerBelowFortyWritesOnlyItsFourBytes) {
  BbsTree bbs(TwoUsers(30, {.name = "JOHN DOE", .flagSet5 = {1}, .lastRead = {{5, 9}}}));
  const std::string users = ReadHostFile(bbs.UsersFile());
  const std::string info = ReadHostFile(bbs.UsersInfoFile());
  EXPECT_TRUE(Written(WriteLastRead(host_, bbs.config(), 2, 30, 5, 100)));
  std::string expected = users;
  expected.replace(400 + 225 + 20, 4, "\x00\x00\x48\x87"s);  // 100 as MbfSingle
  expected[kFlags2] = '\x01';                                // changed
  EXPECT_EQ(ReadHostFile(bbs.UsersFile()), expected);
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), info);
  EXPECT_EQ(ReadLastRead(files_, bbs.config(), 2, 30, 5), 100);
  EXPECT_EQ(clock_.slept_ms, 0);

  files_.ResetCounts();  // the same value again: nothing to write
  EXPECT_TRUE(Written(WriteLastRead(host_, bbs.config(), 2, 30, 5, 100)));
  EXPECT_EQ(files_.Count(FileOperation::kWrite), 0);
}

TEST_F(ReadingStateTest, PointerFromFortyUpWritesFourBytes) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .lastRead = {{40, 5}, {41, 6}}}));
  std::string users = ReadHostFile(bbs.UsersFile());
  users[kFlags2] = '\x01';  // changed
  std::string expected = ReadHostFile(bbs.UsersInfoFile());
  EXPECT_TRUE(Written(WriteLastRead(host_, bbs.config(), 2, 100, 41, 1234)));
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
  for (int32_t c : {1, 9, 40, 103}) {  // 103: the last bit of set 1
    EXPECT_TRUE(Written(MarkAddressee(host_, bbs.config(), 2, 100, c))) << c;
  }
  expected[area] = '\x03';
  expected[area + 1] = '\x02';
  expected[area + 5] = '\x01';
  expected[area + 12] = '\x80';
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), expected);
  EXPECT_EQ(testing::ReadBytes(bbs.UsersFile(), kFlags2, 1), "\x05");  // has mail, changed

  files_.ResetCounts();
  EXPECT_TRUE(Written(MarkAddressee(host_, bbs.config(), 2, 100, 9)));  // already set
  EXPECT_EQ(files_.Count(FileOperation::kWrite), 0);
}

TEST_F(ReadingStateTest, RecordNumberBelowOneOpensNothing) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE"}));
  const BbsConfig config = bbs.config();
  for (int32_t r : {0, -1}) {
    EXPECT_EQ(ReadLastRead(files_, config, r, 100, 3), 0);
    EXPECT_EQ(ReadLastRead(files_, config, r, 100, 50), 0);
    EXPECT_TRUE(WriteLastRead(host_, config, r, 100, 3, 1).ok());
    EXPECT_TRUE(WriteLastRead(host_, config, r, 100, 50, 1).ok());
    EXPECT_EQ(FlagText(ReadScanFlags(files_, config, r, 100)), "");
    EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, r, 100, 3)), "000");
    EXPECT_TRUE(MarkAddressee(host_, config, r, 100, 3).ok());
  }
  EXPECT_EQ(files_.Count(FileOperation::kOpen), 0);
}

// Every operation on a record that lies outside its file: nothing is
// written, the writers say why, and the readers give zero values.
class UnreachableRecordTest : public ReadingStateTest {
 protected:
  void ExpectNothingWritten(const BbsTree& bbs, int32_t r, const std::string& scan_flags,
                            std::string_view problem) {
    const BbsConfig config = bbs.config();
    const std::string users = ReadHostFile(bbs.UsersFile());
    const std::string info = ReadHostFile(bbs.UsersInfoFile());
    EXPECT_EQ(ReadLastRead(files_, config, r, 100, 40), 0);
    EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, r, 100, 40)), "000");
    EXPECT_EQ(FlagText(ReadScanFlags(files_, config, r, 100)), scan_flags);
    for (const Status& result :
         {WriteLastRead(host_, config, r, 100, 40, 77), MarkAddressee(host_, config, r, 100, 9)}) {
      EXPECT_TRUE(NotWritten(result));
      EXPECT_NE(result.message().find(problem), std::string::npos) << result.message();
    }
    EXPECT_EQ(ReadHostFile(bbs.UsersFile()), users);
    EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), info);
  }
};

TEST_F(UnreachableRecordTest, UserRecordBeyondTheUsersFile) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE"}));
  ExpectNothingWritten(bbs, 3, std::string(104, '0'), "holds no record 3");
  EXPECT_TRUE(NotWritten(WriteLastRead(host_, bbs.config(), 3, 100, 5, 77)));
  EXPECT_EQ(testing::FileLength(bbs.UsersFile()), 800);
  testing::TruncateFile(bbs.UsersFile(), 799);  // record 2 cut short
  ExpectNothingWritten(bbs, 2, std::string(104, '0'), "holds no record 2");
  EXPECT_TRUE(NotWritten(WriteLastRead(host_, bbs.config(), 2, 100, 5, 77)));
  EXPECT_EQ(testing::FileLength(bbs.UsersFile()), 799);
}

TEST_F(UnreachableRecordTest, UsersInformationRecordOutsideTheFile) {
  // Set 5 of conference 3 lives in the users file and is still read.
  std::string scan_flags(104, '0');
  scan_flags[3] = '1';
  // -1 is the record number 4294967295, far beyond the file.
  for (int32_t info_record : {3, 99, 0, -1}) {
    BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE",
                               .flagSet5 = {3},
                               .lastRead = {{40, 5}},
                               .usersInfoRecord = info_record}));
    SCOPED_TRACE(info_record);
    ExpectNothingWritten(bbs, 2, scan_flags,
                         "holds no record " + std::to_string(static_cast<uint32_t>(info_record)));
  }
}

TEST_F(UnreachableRecordTest, UsersInformationRecordCutShort) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .flagSet5 = {40}, .lastRead = {{40, 5}}}));
  // The file ends inside the pointer of conference 40: the flag bytes
  // before it stay reachable.
  const int64_t cut = bbs.UsersInfoAreaOffset(2) + 52;
  testing::TruncateFile(bbs.UsersInfoFile(), cut);
  EXPECT_EQ(ReadLastRead(files_, bbs.config(), 2, 100, 40), 0);
  EXPECT_TRUE(NotWritten(WriteLastRead(host_, bbs.config(), 2, 100, 40, 77)));
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, bbs.config(), 2, 100, 40)), "001");
  EXPECT_TRUE(Written(MarkAddressee(host_, bbs.config(), 2, 100, 9)));
  EXPECT_EQ(testing::FileLength(bbs.UsersInfoFile()), cut);
}

TEST_F(UnreachableRecordTest, RecordSizeTooSmallForTheArea) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .flagSet5 = {3}}));
  // A record size of 30, below the 33 bytes that precede the area: no byte
  // of the area lies within the user's record.
  testing::OverwriteBytes(bbs.UsersInfoFile(), 12, "\x1E\x00\x00\x00"s);
  std::string scan_flags(104, '0');
  scan_flags[3] = '1';
  ExpectNothingWritten(bbs, 2, scan_flags, "holds no record 2");
}

TEST_F(ReadingStateTest, MissingFilesAreNotCreated) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .flagSet5 = {3}}));
  testing::RemoveFile(bbs.UsersInfoFile());
  const Status mark = MarkAddressee(host_, bbs.config(), 2, 100, 9);
  EXPECT_TRUE(NotWritten(mark));
  EXPECT_EQ(mark.message(), "users information file " + bbs.config().usersInfoFile + " is missing");
  EXPECT_TRUE(NotWritten(WriteLastRead(host_, bbs.config(), 2, 100, 40, 7)));
  EXPECT_EQ(Ones(ReadScanFlags(files_, bbs.config(), 2, 100)), (std::vector<size_t>{3}));
  testing::RemoveFile(bbs.UsersFile());
  EXPECT_EQ(ReadLastRead(files_, bbs.config(), 2, 100, 3), 0);
  EXPECT_TRUE(NotWritten(WriteLastRead(host_, bbs.config(), 2, 100, 3, 7)));
  EXPECT_EQ(FlagText(ReadScanFlags(files_, bbs.config(), 2, 100)), std::string(104, '0'));
  EXPECT_FALSE(HostFileExists(bbs.UsersFile()));
  EXPECT_FALSE(HostFileExists(bbs.UsersInfoFile()));
}

TEST_F(ReadingStateTest, FilesThatCannotBeWrittenAreReported) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE"}));
  const BbsConfig config = bbs.config();
  const std::string users = ReadHostFile(bbs.UsersFile());
  const std::string info = ReadHostFile(bbs.UsersInfoFile());
  struct Case {
    FileOperation operation;
    int64_t nth;  // the users file is opened first where both are
    FileError error;
    std::string problem;
  };
  const Case cases[] = {
      {FileOperation::kOpen, 1, FileError::kAccess, "users file " + config.usersFile},
      {FileOperation::kOpen, 2, FileError::kAccess,
       "users information file " + config.usersInfoFile},
      {FileOperation::kWrite, 1, FileError::kIo, " could not be written"},
  };
  for (const Case& c : cases) {
    files_.ClearFaults();
    files_.FailNth(c.operation, c.nth, c.error);
    files_.ResetCounts();
    const Status mark = MarkAddressee(host_, config, 2, 100, 9);
    EXPECT_TRUE(NotWritten(mark));
    EXPECT_NE(mark.message().find(c.problem), std::string::npos) << mark.message();
    files_.ResetCounts();
    const Status pointer = WriteLastRead(host_, config, 2, 100, 41, 1234);
    EXPECT_TRUE(NotWritten(pointer));
    EXPECT_NE(pointer.message().find(c.problem), std::string::npos) << pointer.message();
  }
  files_.ClearFaults();
  files_.FailNth(FileOperation::kOpen, 1, FileError::kAccess);
  files_.ResetCounts();
  EXPECT_EQ(WriteLastRead(host_, config, 2, 100, 3, 7).message(),
            "users file " + config.usersFile + " cannot be opened for writing");
  EXPECT_EQ(ReadHostFile(bbs.UsersFile()), users);
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), info);
}

// The users file sorted while a run goes on: JOHN DOE, record 2 when the
// run found him, is in record 3 now, MARY SMITH in record 2, and the user
// index says so. Every write and read for JOHN DOE finds him again by name;
// MARY SMITH's records stay as they were. Where the index still leads to the
// old record, nothing is written.
TEST_F(ReadingStateTest, RecordThatHoldsAnotherUserNowIsFoundAgainByName) {
  BbsTree bbs({.conferences = std::vector<ConferenceSpec>(100, {.name = "CONF"}),
               .users = {{.name = "THE SYSOP"},
                         {.name = "JOHN DOE", .lastRead = {{5, 9}, {41, 9}}},
                         {.name = "MARY SMITH", .lastRead = {{5, 7}, {41, 7}}}}});
  const BbsConfig config = bbs.config();
  const UserRef john(2, "JOHN DOE");
  const std::string users = ReadHostFile(bbs.UsersFile());
  std::string sorted = users;
  sorted.replace(400, 400, users.substr(800, 400));
  sorted.replace(800, 400, users.substr(400, 400));
  WriteHostFile(bbs.UsersFile(), sorted);
  const std::string index_j = bbs.UserIndexFile("pcbndx.J");
  const std::string index_m = bbs.UserIndexFile("pcbndx.M");
  const std::string stale_j = ReadHostFile(index_j);
  testing::OverwriteBytes(index_j, 0, "\x03\x00"s);
  testing::OverwriteBytes(index_m, 0, "\x02\x00"s);
  const std::string info = ReadHostFile(bbs.UsersInfoFile());
  const int64_t john_area = bbs.UsersInfoAreaOffset(2);  // his information record stays his

  EXPECT_EQ(*TryReadLastRead(files_, config, john, 100, 5), 9);
  EXPECT_EQ(*TryReadLastRead(files_, config, john, 100, 41), 9);
  EXPECT_TRUE(Written(WriteLastRead(host_, config, john, 100, 5, 100)));
  EXPECT_TRUE(Written(WriteLastRead(host_, config, john, 100, 41, 1234)));
  EXPECT_TRUE(Written(MarkAddressee(host_, config, john, 100, 9)));
  sorted.replace(800 + 225 + 20, 4, "\x00\x00\x48\x87"s);
  sorted[800 + 100] = static_cast<char>(sorted[800 + 100] | 0x05);  // changed, has mail
  EXPECT_EQ(ReadHostFile(bbs.UsersFile()), sorted);
  std::string expected_info = info;
  expected_info[static_cast<size_t>(john_area) + 1] |= 0x02;
  expected_info.replace(static_cast<size_t>(john_area) + 54, 4, "\xD2\x04\x00\x00"s);
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), expected_info);

  // The index not yet rebuilt: JOHN DOE is nowhere to be found.
  WriteHostFile(index_j, stale_j);
  const std::string problem = "users file " + config.usersFile +
                              " record 2 holds another user than JOHN DOE (sorted or packed "
                              "while the run went on?)";
  for (const Status& result : {WriteLastRead(host_, config, john, 100, 5, 1),
                               WriteLastRead(host_, config, john, 100, 41, 1),
                               MarkAddressee(host_, config, john, 100, 10)}) {
    EXPECT_TRUE(NotWritten(result));
    EXPECT_EQ(result.message(), problem);
  }
  EXPECT_EQ(TryReadLastRead(files_, config, john, 100, 5).status().message(), problem);
  EXPECT_EQ(ReadHostFile(bbs.UsersFile()), sorted);
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), expected_info);
}

// The conference area as the BBS lays it out: from the conference count in
// the users information file's header, whatever the main conference file
// holds; from the caller's count only when the header gives none.
TEST_F(ReadingStateTest, AreaLaidOutFromTheHeaderCount) {
  // The header says 100 conferences (n = 13); the caller counts 50 (n = 7).
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .flagSet5 = {40}, .lastRead = {{41, 6}}}));
  const BbsConfig config = bbs.config();
  const size_t area = static_cast<size_t>(bbs.UsersInfoAreaOffset(2));
  std::string expected = ReadHostFile(bbs.UsersInfoFile());
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 50, 40)), "001");  // set 5 at 42
  EXPECT_EQ(ReadLastRead(files_, config, 2, 50, 41), 6);                    // at 54
  EXPECT_EQ(ReadScanFlags(files_, config, 2, 50).size(), 104u);
  EXPECT_TRUE(Written(WriteLastRead(host_, config, 2, 50, 41, 1234)));
  expected.replace(area + 54, 4, "\xD2\x04\x00\x00"s);
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), expected);

  // Both header fields zero, as older tools leave them: the caller's count
  // 50 gives n = 7 and the pointer of conference 41 at 5 * 7 - 15 + 4 = 24.
  testing::OverwriteBytes(bbs.UsersInfoFile(), 2, "\x00\x00"s);
  testing::OverwriteBytes(bbs.UsersInfoFile(), 6, "\x00\x00\x00\x00"s);
  expected = ReadHostFile(bbs.UsersInfoFile());
  EXPECT_TRUE(Written(WriteLastRead(host_, config, 2, 50, 41, 1234)));
  expected.replace(area + 24, 4, "\xD2\x04\x00\x00"s);
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), expected);
  EXPECT_EQ(ReadScanFlags(files_, config, 2, 50).size(), 56u);
}

TEST_F(ReadingStateTest, AreaSizeThatDisagreesWithTheCountStopsEveryWriteToTheFile) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE"}));
  const BbsConfig config = bbs.config();
  struct Case {
    std::string countBytes;  // offset 2
    std::string sizeBytes;   // offset 6
    int32_t callerCount;
  };
  const Case cases[] = {
      {"\x64\x00"s, "\x23\x01\x00\x00"s, 100},  // 100 conferences take 290 (0x122), not 291
      {"\x64\x00"s, "\x00\x00\x00\x00"s, 100},  // a count without a size
      {"\x00\x00"s, "\x22\x01\x00\x00"s, 50},   // 290 bytes, where 50 conferences take 60
  };
  for (const Case& c : cases) {
    testing::OverwriteBytes(bbs.UsersInfoFile(), 2, c.countBytes);
    testing::OverwriteBytes(bbs.UsersInfoFile(), 6, c.sizeBytes);
    const std::string info = ReadHostFile(bbs.UsersInfoFile());
    for (const Status& result : {MarkAddressee(host_, config, 2, c.callerCount, 9),
                                 WriteLastRead(host_, config, 2, c.callerCount, 41, 7)}) {
      EXPECT_TRUE(NotWritten(result));
      EXPECT_NE(result.message().find("no user record of it is written"), std::string::npos)
          << result.message();
    }
    EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), info);
  }
  // The pointers below 40 live in the users file and are still written.
  EXPECT_TRUE(Written(WriteLastRead(host_, config, 2, 100, 5, 100)));
  EXPECT_EQ(testing::ReadBytes(bbs.UsersFile(), 400 + 225 + 20, 4), "\x00\x00\x48\x87"s);
}

// A board of 70,000 users information records: record numbers above 32,767
// and 65,535 are used whole. The static part before each conference area is
// as long as the header says: 60 bytes here, where the BBS writes 33.
TEST_F(ReadingStateTest, UsersInformationRecordNumbersOfThirtyTwoBits) {
  // 100 conferences: records of 60 + 290 + 6 = 356 bytes after 16 + 2 * 34
  // bytes of header.
  BbsSpec spec = TwoUsers(100, {.name = "JOHN DOE", .usersInfoRecord = 70000});
  spec.usersInfo.userFixedSize = 60;
  BbsTree bbs(spec);
  ASSERT_EQ(testing::ReadBytes(bbs.UsersInfoFile(), 4, 2), "\x3C\x00"s);
  const BbsConfig config = bbs.config();
  const std::string info = bbs.UsersInfoFile();
  testing::TruncateFile(info, 84 + 356 * 70000);  // sparse: all zero
  // The area of record 70,000 starts at 84 + 356 * 69,999 + 60; record
  // 4,464 (70,000 - 65,536) is where its low 16 bits lead.
  const int64_t area = 84 + int64_t{356} * 69999 + 60;
  const int64_t wrapped = 84 + int64_t{356} * 4463 + 60;
  testing::OverwriteBytes(info, area + 42, "\x01"s);  // set 5, conference 40
  EXPECT_EQ(Bits(QueryConferenceFlags(files_, config, 2, 100, 40)), "001");
  EXPECT_TRUE(Written(MarkAddressee(host_, config, 2, 100, 9)));
  EXPECT_TRUE(Written(WriteLastRead(host_, config, 2, 100, 41, 1234)));
  EXPECT_EQ(testing::ReadBytes(info, area, 2), "\x00\x02"s);
  EXPECT_EQ(testing::ReadBytes(info, area + 54, 4), "\xD2\x04\x00\x00"s);
  EXPECT_EQ(testing::ReadBytes(info, wrapped, 356), std::string(356, '\0'));
  EXPECT_EQ(testing::FileLength(info), 84 + int64_t{356} * 70000);

  // Users-file record 40,000 (above 32,767) leads to record 70,001: beyond
  // the file's end, so nothing is written there.
  std::string record(400, '\0');
  record.replace(0, 9, "MARY ROSE");
  record.replace(385, 4, "\x71\x11\x01\x00"s);  // 70,001
  testing::OverwriteBytes(bbs.UsersFile(), int64_t{400} * 39999, record);
  EXPECT_TRUE(NotWritten(MarkAddressee(host_, config, 40000, 100, 9)));
  EXPECT_EQ(testing::FileLength(info), 84 + int64_t{356} * 70000);
  record.replace(385, 4, "\x70\x11\x01\x00"s);  // 70,000
  testing::OverwriteBytes(bbs.UsersFile(), int64_t{400} * 39999, record);
  EXPECT_TRUE(Written(MarkAddressee(host_, config, 40000, 100, 10)));
  EXPECT_EQ(testing::ReadBytes(info, area, 2), "\x00\x06"s);
}

// Another program changes the same user's record after our locked read of
// it, the moment our write to that file is about to happen (a program that
// ignores record locks, as one under an emulator may): what it changed
// stays, as only the value's own bytes are written. A writer that wrote back
// the whole record it read would put the old bytes back over the change.
class ChangedBesideFileSystem : public FileSystemWrapper {
 public:
  // beforeWrite(path) runs before every write to the file opened as `path`;
  // afterRead, when given, after every read of any file.
  using Hook = std::function<void(const std::string& path)>;
  ChangedBesideFileSystem(FileSystem& target, Hook beforeWrite,
                          std::function<void()> afterRead = nullptr)
      : FileSystemWrapper(target),
        beforeWrite_(std::move(beforeWrite)),
        afterRead_(std::move(afterRead)) {}

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override {
    Result<std::unique_ptr<File>> file = FileSystemWrapper::Open(path, mode);
    if (!file) return file.status();
    return std::unique_ptr<File>(std::make_unique<HookedFile>(
        std::move(*file), [this, opened = std::string(path)] { beforeWrite_(opened); },
        afterRead_));
  }

 private:
  class HookedFile : public FileWrapper {
   public:
    HookedFile(std::unique_ptr<File> file, std::function<void()> beforeWrite,
               std::function<void()> afterRead)
        : FileWrapper(std::move(file)),
          beforeWrite_(std::move(beforeWrite)),
          afterRead_(std::move(afterRead)) {}
    bool WriteAt(int64_t offset, const void* data, size_t n) override {
      beforeWrite_();
      return FileWrapper::WriteAt(offset, data, n);
    }
    int64_t ReadAt(int64_t offset, void* buffer, size_t n) override {
      const int64_t got = FileWrapper::ReadAt(offset, buffer, n);
      if (afterRead_) afterRead_();
      return got;
    }

   private:
    std::function<void()> beforeWrite_;
    std::function<void()> afterRead_;
  };

  Hook beforeWrite_;
  std::function<void()> afterRead_;
};

TEST_F(ReadingStateTest, BytesBesideTheValueChangedMeanwhileStay) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .lastRead = {{5, 9}}}));
  const BbsConfig config = bbs.config();
  const std::string users_path = bbs.UsersFile();
  const std::string info_path = bbs.UsersInfoFile();
  const int64_t area = bbs.UsersInfoAreaOffset(2);
  // Before each of our writes, the other program sets bytes right beside the
  // value written in that file: the pointers of conferences 4 and 6 and the
  // user's city (the field behind the name) in the users file; the set-2
  // byte, the neighbouring set-1 byte and the byte behind the pointer of
  // conference 41 in the users information file.
  int changes = 0;
  ChangedBesideFileSystem files(direct_, [&](const std::string& path) {
    ++changes;
    if (path == config.usersFile) {
      testing::OverwriteBytes(users_path, 400 + 225 + 16, "\x11\x22\x33\x44"s);
      testing::OverwriteBytes(users_path, 400 + 225 + 24, "\x55\x66\x77\x88"s);
      testing::OverwriteBytes(users_path, 400 + 25, "TACOMA");
    } else if (path == config.usersInfoFile) {
      testing::OverwriteBytes(info_path, area + 13, "\x7F"s);
      testing::OverwriteBytes(info_path, area + 2, "\x40"s);
      testing::OverwriteBytes(info_path, area + 58, "\x99"s);
    } else {
      ADD_FAILURE() << "written: " << path;
    }
  });
  testing::TestHost test(&files);
  std::string users = ReadHostFile(users_path);
  std::string info = ReadHostFile(info_path);
  const std::string info_before = info;

  // Each file as it stands after each of our writes to it.
  EXPECT_TRUE(WriteLastRead(test.host, config, 2, 100, 5, 100).ok());
  users.replace(400 + 25, 6, "TACOMA");
  users.replace(400 + 225 + 16, 12, "\x11\x22\x33\x44\x00\x00\x48\x87\x55\x66\x77\x88"s);
  users[kFlags2] = '\x01';  // the pointer moved
  EXPECT_EQ(ReadHostFile(users_path), users);
  EXPECT_EQ(ReadHostFile(info_path), info_before);

  EXPECT_TRUE(MarkAddressee(test.host, config, 2, 100, 9).ok());
  users[kFlags2] = '\x05';  // and mail waits
  EXPECT_EQ(ReadHostFile(users_path), users);
  const auto at = static_cast<size_t>(area);
  info[at + 1] = '\x02';
  info[at + 2] = '\x40';
  info[at + 13] = '\x7F';
  info[at + 58] = '\x99';
  EXPECT_EQ(ReadHostFile(info_path), info);

  // The other program changes the bytes back; ours stay too.
  info[at + 2] = info_before[at + 2];
  info[at + 13] = info_before[at + 13];
  info[at + 58] = info_before[at + 58];
  testing::OverwriteBytes(info_path, 0, info);
  EXPECT_TRUE(WriteLastRead(test.host, config, 2, 100, 41, 1234).ok());
  info[at + 2] = '\x40';
  info[at + 13] = '\x7F';
  info.replace(at + 54, 5, "\xD2\x04\x00\x00\x99"s);
  EXPECT_EQ(ReadHostFile(info_path), info);
  EXPECT_EQ(ReadHostFile(users_path), users);
  EXPECT_GE(changes, 3);
}

// The user's record changes hands between the first read of it and the
// write: the check under the lock sees it, and nothing is written into the
// other user's record.
TEST_F(ReadingStateTest, NameIsCheckedUnderTheLockRightBeforeTheWrite) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .lastRead = {{5, 9}}}));
  const std::string users_path = bbs.UsersFile();
  int reads = 0;
  ChangedBesideFileSystem files(
      direct_, [](const std::string&) {},
      [&] {
        if (++reads == 1) testing::OverwriteBytes(users_path, 400, "JANE ROE");
      });
  testing::TestHost test(&files);
  const std::string users_before = ReadHostFile(users_path);
  const Status written =
      WriteLastRead(test.host, bbs.config(), UserRef(2, "JOHN DOE"), 100, 5, 100);
  EXPECT_TRUE(NotWritten(written));
  std::string expected = users_before;
  expected.replace(400, 8, "JANE ROE");
  EXPECT_EQ(ReadHostFile(users_path), expected);
}

// A child process that holds a write lock on a byte range of a file until
// told to let go.
class LockHolder {
 public:
  LockHolder(const std::string& path, int64_t offset, int64_t length) {
    if (pipe(ready_) != 0 || pipe(command_) != 0) throw std::runtime_error("pipe");
    child_ = fork();
    if (child_ == 0) Hold(path, offset, length);
    close(ready_[1]);
    close(command_[0]);
    Expect('L');
  }
  ~LockHolder() {
    close(command_[1]);
    int status = 0;
    waitpid(child_, &status, 0);
    close(ready_[0]);
  }
  // Returns once the child has released the lock.
  void Release() {
    char byte = 'R';
    (void)!write(command_[1], &byte, 1);
    Expect('R');
  }

 private:
  void Expect(char wanted) {
    char byte = 0;
    if (read(ready_[0], &byte, 1) != 1 || byte != wanted) throw std::runtime_error("lock holder");
  }
  [[noreturn]] void Hold(const std::string& path, int64_t offset, int64_t length) {
    close(ready_[0]);
    close(command_[1]);
    int fd = open(path.c_str(), O_RDWR);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    char byte = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'L' : 'F';
    (void)!write(ready_[1], &byte, 1);
    while (read(command_[0], &byte, 1) == 1) {
      lock.l_type = F_UNLCK;
      fcntl(fd, F_SETLK, &lock);
      (void)!write(ready_[1], &byte, 1);
    }
    _exit(0);
  }

  int ready_[2] = {-1, -1};
  int command_[2] = {-1, -1};
  pid_t child_ = -1;
};

TEST_F(ReadingStateTest, LockOnTheUsersRecordIsWaitedFor) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE"}));
  {
    // Record 2 of the users file: bytes 400 to 799.
    LockHolder holder(bbs.UsersFile(), 400, 400);
    clock_.onSleep = [&] { holder.Release(); };
    EXPECT_TRUE(Written(WriteLastRead(host_, bbs.config(), 2, 100, 5, 100)));
    EXPECT_EQ(clock_.slept_ms, 50);
  }
  EXPECT_EQ(testing::ReadBytes(bbs.UsersFile(), 400 + 225 + 20, 4), "\x00\x00\x48\x87"s);
  {
    // Record 2 of the users information file: 33 + 290 + 6 = 329 bytes
    // from 84 + 329.
    LockHolder holder(bbs.UsersInfoFile(), 413, 329);
    clock_.slept_ms = 0;
    clock_.onSleep = [&] { holder.Release(); };
    EXPECT_TRUE(Written(MarkAddressee(host_, bbs.config(), 2, 100, 9)));
    EXPECT_EQ(clock_.slept_ms, 50);
  }
  EXPECT_EQ(testing::ReadBytes(bbs.UsersInfoFile(), 413 + 33, 2), "\x00\x02"s);
  {
    // Another user's record locked: no waiting.
    LockHolder holder(bbs.UsersFile(), 0, 400);
    clock_.slept_ms = 0;
    clock_.onSleep = nullptr;
    EXPECT_TRUE(Written(WriteLastRead(host_, bbs.config(), 2, 100, 6, 100)));
    EXPECT_EQ(clock_.slept_ms, 0);
  }
}

TEST_F(ReadingStateTest, LockNeverReleasedOrSignalWhileWaitingWritesNothing) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE"}));
  const std::string users = ReadHostFile(bbs.UsersFile());
  const std::string info = ReadHostFile(bbs.UsersInfoFile());
  {
    LockHolder holder(bbs.UsersFile(), 400, 400);
    const Status result = WriteLastRead(host_, bbs.config(), 2, 100, 5, 100);
    EXPECT_TRUE(NotWritten(result));
    EXPECT_EQ(result.message(), "users file " + bbs.config().usersFile +
                                    " record 2 stayed locked by another program for 30 seconds");
    EXPECT_EQ(clock_.slept_ms, kUserLockWaitLimitMs);
  }
  {
    LockHolder holder(bbs.UsersInfoFile(), 440, 356);
    clock_.onSleep = [&] { test_.signals.interrupted = true; };
    EXPECT_EQ(MarkAddressee(host_, bbs.config(), 2, 100, 9).kind(), FailureKind::kInterrupted);
  }
  EXPECT_EQ(ReadHostFile(bbs.UsersFile()), users);
  EXPECT_EQ(ReadHostFile(bbs.UsersInfoFile()), info);
}

// The flags byte tells a node that has the user on line of the change: the
// mail flag sets "has mail" (bit 2) and "changed" (bit 0), a pointer that
// moves sets "changed"; the other bits stay, no other byte of the record is
// written, and the byte is written under the lock on the user's record.
TEST_F(ReadingStateTest, FlagsByteTellsOfMailAndOfAMovedPointer) {
  BbsTree bbs(TwoUsers(100, {.name = "JOHN DOE", .lastRead = {{5, 9}}, .flags = 0x82}));
  std::string users = ReadHostFile(bbs.UsersFile());
  {
    LockHolder holder(bbs.UsersFile(), 400, 400);
    clock_.onSleep = [&] { holder.Release(); };
    EXPECT_TRUE(Written(MarkAddressee(host_, bbs.config(), 2, 100, 3)));
    EXPECT_EQ(clock_.slept_ms, 50);
  }
  users[kFlags2] = '\x87';
  EXPECT_EQ(ReadHostFile(bbs.UsersFile()), users);

  testing::OverwriteBytes(bbs.UsersFile(), kFlags2, "\x82"s);  // a node read the record again
  EXPECT_TRUE(Written(WriteLastRead(host_, bbs.config(), 2, 100, 5, 9)));  // not moved
  EXPECT_EQ(testing::ReadBytes(bbs.UsersFile(), kFlags2, 1), "\x82"s);
  EXPECT_TRUE(Written(WriteLastRead(host_, bbs.config(), 2, 100, 41, 7)));
  EXPECT_EQ(testing::ReadBytes(bbs.UsersFile(), kFlags2, 1), "\x83"s);
}

}  // namespace
}  // namespace quill
