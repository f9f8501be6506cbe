#include "sample/sample_bbs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "bbs/conference.h"
#include "bbs/reading_state.h"
#include "bbs/users.h"
#include "msgbase/extended_header.h"
#include "msgbase/fixed_text.h"
#include "msgbase/mbf_number.h"
#include "msgbase/message_header.h"
#include "platform/posix_file_system.h"
#include "support/file_edit.h"
#include "support/flag_text.h"
#include "support/host_doubles.h"

namespace quill::testing {
namespace {

using std::string_literals::operator""s;

FakeEnvironment EnvironmentOf(const BbsTree& bbs) {
  FakeEnvironment environment;
  environment.variables = bbs.environment();
  return environment;
}

// The sample as the program meets it: PCBDAT and the drive mapping only,
// every file found through the real file system.
class SampleBbsTest : public ::testing::Test {
 protected:
  SampleBbsTest()
      : bbs_(BuildSampleBbs(drive_.path())),
        environment_(EnvironmentOf(*bbs_)),
        files_(environment_) {
    config_.configPath = environment_.variables.at("PCBDAT");
    ReadConfig(files_, config_);
    config_.homeDir = config_.workDir;
  }

  // The header of message `number` of `conference`, read through the index.
  MessageHeader Header(int32_t conference, int32_t number) {
    const std::string base = bbs_->MessageBaseFile(conference);
    std::string bytes = ReadBytes(base, bbs_->MessagePosition(conference, number), 128);
    auto header =
        MessageHeader::DecodeFrom(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(header.has_value());
    return header.value_or(MessageHeader{});
  }

  TempDir drive_;
  std::unique_ptr<BbsTree> bbs_;
  FakeEnvironment environment_;
  PosixFileSystem files_;
  BbsConfig config_;
};

TEST_F(SampleBbsTest, ConferencesAndRangesThroughTheDriveMapping) {
  struct Expected {
    std::string displayName;
    int32_t low;
    int32_t high;
    uint8_t forceEcho, readOnly, conferenceType;
  };
  const Expected expected[] = {
      {"Main Board", 1841, 1854, 0, 0, 0},
      {"Support", 312, 321, 0, 0, 0},
      {"FidoNet Sysop", 5120, 5125, 1, 0, 0},
      {"For Sale", 1, 5, 0, 0, 1},
      {"News", 1, 4, 0, 1, 0},
      {"", 0, 0, 0, 0, 0},
      {"Programmers' Corner", 77, 81, 0, 0, 0},
  };
  ASSERT_EQ(CountConferences(files_, config_), 7);
  for (int32_t c = 0; c < 7; ++c) {
    SCOPED_TRACE(c);
    const Expected& e = expected[c];
    ConferenceInfo conference = ReadConference(files_, config_, c);
    EXPECT_EQ(ConferenceDisplayName(conference), e.displayName);
    EXPECT_EQ(conference.addRecord[ConferenceInfo::kForceEchoOffset], e.forceEcho);
    EXPECT_EQ(conference.addRecord[ConferenceInfo::kReadOnlyOffset], e.readOnly);
    EXPECT_EQ(conference.addRecord[ConferenceInfo::kConferenceTypeOffset], e.conferenceType);
    MessageNumberRange range = ReadMessageRange(files_, conference);
    EXPECT_EQ(range.lowMessageNumber, e.low);
    EXPECT_EQ(range.highMessageNumber, e.high);
    if (e.high > 0) {
      EXPECT_EQ(FileLength(bbs_->MessageIndexFile(c)), 64 * (e.high - e.low + 1));
    }
  }
  EXPECT_EQ(ReadConference(files_, config_, kSampleSupport).messageBasePath,
            "C:\\PCB\\MAIN\\SUPPORT");
  EXPECT_TRUE(HostFileExists(drive_.Join("Pcb/Main/Support.idx")));  // names in mixed case
  EXPECT_EQ(files_.UnmappedDrives(), "");
}

TEST_F(SampleBbsTest, UsersAndTheirReadingState) {
  EXPECT_EQ(ReadSysopName(files_, config_), "DAN MORGAN");
  EXPECT_EQ(FindUser(files_, config_, "JOHN DOE"), 3);
  const int16_t count = CountConferences(files_, config_);
  const int32_t susan = FindUser(files_, config_, "SUSAN TAYLOR");
  ConferenceFlagBits locked = QueryConferenceFlags(files_, config_, susan, count, kSampleSupport);
  EXPECT_TRUE(!locked.set3 && locked.set4);  // locked out of Support
  EXPECT_EQ(testing::FlagText(ReadScanFlags(files_, config_, susan, count)).substr(0, 7),
            "1001000");
  // John has read everything he selected: an import addressed to him is his
  // only new message.
  const int32_t john = FindUser(files_, config_, "JOHN DOE");
  EXPECT_EQ(ReadLastRead(files_, config_, john, count, kSampleMainBoard), 1854);
  EXPECT_EQ(ReadLastRead(files_, config_, john, count, kSampleProgrammers), 81);
}

TEST_F(SampleBbsTest, SplitMessagesAndTheAttachment) {
  // The FAQ in two parts: 60 lines, then "(continued)" referring to 1845.
  MessageHeader first = Header(kSampleMainBoard, 1845);
  MessageHeader second = Header(kSampleMainBoard, 1846);
  EXPECT_EQ(first.subject.Raw(), FixedWidth("NEW USER FAQ / 1", 25));
  EXPECT_EQ(second.subject.Raw(), FixedWidth("NEW USER FAQ / 2", 25));
  EXPECT_EQ(MbfNumber(second.referenceNumber), 1845);
  EXPECT_EQ(ReadBytes(bbs_->MessageBaseFile(kSampleMainBoard),
                      bbs_->MessagePosition(kSampleMainBoard, 1846) + 128, 13),
            "(continued)\xE3\xE3");
  EXPECT_EQ(Header(kSampleProgrammers, 80).subject.Raw(),
            FixedWidth("Pascal unit: CRC-32 / 2", 25));

  // The ATTACH header names the stored file with its true size.
  const std::string base = bbs_->MessageBaseFile(kSampleSupport);
  MessageHeader modems = Header(kSampleSupport, 314);
  EXPECT_EQ(modems.extendedFlags, 0x10);
  std::string bytes = ReadBytes(base, bbs_->MessagePosition(kSampleSupport, 314) + 128, 72);
  auto attach =
      ExtendedHeader::DecodeFrom(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(attach.has_value());
  const std::string stored = drive_.Join("Pcb/Attach/Modems.000");
  EXPECT_EQ(attach->description.Raw().substr(0, 27),
            "MODEMS.TXT (" + std::to_string(FileLength(stored)) + ") MODEMS.000");
}

// The sample's files hold what the BBS itself writes: the version
// identification and the highest conference in PCBOARD.DAT, names ended by
// their NUL, blank lock fields, users' records with real dates, phones and
// byte counts, and a users information file whose version, records and
// application headers a reader of the BBS's documentation can follow.
TEST_F(SampleBbsTest, FilesAsTheBbsWritesThem) {
  const std::string dat = ReadHostFile(drive_.Join("Pcb/Pcboard.dat"));
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = dat.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(dat.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 208u);
  EXPECT_EQ(lines[0], "*** PCBoard Version 15.22 data file ***");
  EXPECT_EQ(lines[107], "6");  // the highest conference
  EXPECT_EQ(lines[207], "0");  // an ordinary board: lines end with 0xE3
  EXPECT_EQ(config_.lineSeparator, '\xE3');

  // Conference 6, "Programmers' Corner": 13 characters and the NUL, the rest
  // in the additional record.
  EXPECT_EQ(ReadBytes(drive_.Join("Pcb/Cnames.@@@"), 2 + 548 * 6, 14), "Programmers' \0"s);
  EXPECT_EQ(ReadBytes(drive_.Join("Pcb/Cnames.add"), 256 * 6 + 208, 7), "Corner\0"s);

  for (int32_t c : {0, 1, 2, 3, 4, 6}) {
    EXPECT_EQ(ReadBytes(bbs_->MessageBaseFile(c), 16, 112), std::string(112, ' ')) << c;
  }
  // An unread message without reply or password: blank fields.
  EXPECT_EQ(
      ReadBytes(bbs_->MessageBaseFile(kSampleNews), bbs_->MessagePosition(kSampleNews, 1) + 52, 6),
      "      ");
  EXPECT_EQ(ReadBytes(bbs_->MessageBaseFile(kSampleNews),
                      bbs_->MessagePosition(kSampleNews, 1) + 108, 12),
            std::string(12, ' '));

  // John Doe, users-file record 3: his phones, last on 1 February 1997 at
  // 08:02, 6.5 MB down (2^22 x 1.625) and 512 KB up (2^19).
  const std::string john = ReadBytes(drive_.Join("Pcb/Users"), 800, 400);
  EXPECT_EQ(john.substr(0, 25), "JOHN DOE" + std::string(17, ' '));
  EXPECT_EQ(john.substr(61, 37), "206-555-0119 206-555-0119 97020108:02");
  EXPECT_EQ(john.substr(208, 16),
            "\x00\x00\x00\x00\x00\x00\x50\x97"
            "\x00\x00\x00\x00\x00\x00\x00\x94"s);
  EXPECT_EQ(john.substr(398, 2), "\x06\x00"s);  // last in Programmers' Corner
  // Mary Smith has mail waiting: flag set 1 and the "has mail" bit.
  EXPECT_EQ(ReadBytes(drive_.Join("Pcb/Users"), 400 + 100, 1), "\x04");

  // The users information file: version 150, laid out for 7 conferences;
  // record 3 (84 + 2 x 76 bytes on) starts with John's name; the QMAIL
  // application's 4 bytes lie at 70 in each record, after the 60 fixed bytes
  // and the 10 of the conference area.
  const std::string info = ReadHostFile(drive_.Join("Pcb/Users.inf"));
  EXPECT_EQ(info.substr(0, 4), "\x96\x00\x07\x00"s);
  EXPECT_EQ(info.substr(16, 5), "QMAIL");
  EXPECT_EQ(info.substr(16 + 30, 4), "\x46\x00\x00\x00"s);
  EXPECT_EQ(info.substr(84 + 2 * 76, 25), "JOHN DOE" + std::string(17, ' '));

  EXPECT_EQ(ReadHostFile(drive_.Join("Pcb/Index/Pcbndx.j")),
            "\x03\x00JOHN DOE"s + std::string(17, ' '));
}

}  // namespace
}  // namespace quill::testing
