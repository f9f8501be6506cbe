#include "sample/sample_bbs.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>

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

std::string Zeros(size_t n) { return std::string(n, '\0'); }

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
      {"Support", 312, 322, 0, 0, 0},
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

// The lines of a text file whose every line ends with CR LF.
std::vector<std::string> CrLfLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(content.substr(start, end - start));
  }
  EXPECT_EQ(start, content.size()) << "a last line without CR LF";
  return lines;
}

// The 128 bytes of message `number`'s header, found as a reader of the
// BBS's documents finds it: the long at the start of index record
// (number - low), low byte first, is the header's offset in the base.
std::string HeaderBytes(const BbsTree& bbs, int32_t conference, int32_t low, int32_t number) {
  const std::string record = ReadBytes(bbs.MessageIndexFile(conference), 64 * (number - low), 4);
  const int64_t offset = static_cast<uint8_t>(record[0]) | static_cast<uint8_t>(record[1]) << 8 |
                         static_cast<uint8_t>(record[2]) << 16 |
                         static_cast<uint8_t>(record[3]) << 24;
  return ReadBytes(bbs.MessageBaseFile(conference), offset, 128);
}

// PCBOARD.DAT as version 15.22 writes it: all 314 lines, each with a value
// of a working board.
TEST_F(SampleBbsTest, PcboardDatOfAWorkingBoard) {
  const std::vector<std::string> lines = CrLfLines(ReadHostFile(drive_.Join("Pcb/Pcboard.dat")));
  ASSERT_EQ(lines.size(), 314u);
  EXPECT_EQ(lines[0], "*** PCBoard Version 15.22 data file ***");
  EXPECT_EQ(lines[1], "SYSOP");  // the sysop's display name
  EXPECT_EQ(lines[2], "");       // no sysop password at the call waiting screen
  EXPECT_EQ(lines[3], "-1");     // the sysop shows by his real name
  // Lines 24 to 50: the board's files and directories, on its drive.
  EXPECT_EQ(lines[23], "C:\\PCB\\HELP\\");
  EXPECT_EQ(lines[26], "C:\\PCB\\GEN\\PCBTEXT");
  for (int line = 24; line <= 50; ++line) {
    EXPECT_TRUE(lines[static_cast<size_t>(line - 1)].starts_with("C:\\PCB\\")) << line;
  }
  EXPECT_EQ(lines[93], "Harbor Light BBS");
  EXPECT_EQ(lines[107], "6");      // the highest conference
  EXPECT_EQ(lines[108], "60");     // message lines
  EXPECT_EQ(lines[112], "04:00");  // the nightly event, as Support's messages tell
  EXPECT_EQ(lines[178], "C:\\PCB\\WORK\\");
  EXPECT_EQ(lines[207], "0");  // an ordinary board: lines end with 0xE3
  EXPECT_EQ(lines[218], "0");  // the users file is not encrypted
  EXPECT_EQ(lines[250], "HARBOR");
  EXPECT_EQ(config_.lineSeparator, '\xE3');
}

// CNAMES.@@@ and CNAMES.ADD hold a configuration the BBS can hold, and the
// text file CNAMES says the same, 33 lines a conference.
TEST_F(SampleBbsTest, ConferenceFilesAndTheirText) {
  // Conference 6, "Programmers' Corner": 13 characters and the NUL, the rest
  // in the additional record.
  EXPECT_EQ(ReadBytes(drive_.Join("Pcb/Cnames.@@@"), 2 + 548 * 6, 14), "Programmers' \0"s);
  EXPECT_EQ(ReadBytes(drive_.Join("Pcb/Cnames.add"), 256 * 6 + 208, 7), "Corner\0"s);
  // FidoNet Sysop forces the echo flag (.ADD offset 0), so echo mail (offset
  // 19 of its main record) is on; public (14), nothing else.
  EXPECT_EQ(ReadBytes(drive_.Join("Pcb/Cnames.@@@"), 2 + 548 * 2 + 14, 6),
            "\x01\x00\x00\x00\x00\x01"s);
  EXPECT_EQ(ReadBytes(drive_.Join("Pcb/Cnames.add"), 256 * 2, 1), "\x01");
  EXPECT_EQ(ReadBytes(drive_.Join("Pcb/Cnames.@@@"), 2 + 548 * 1 + 14, 6), "\x01" + Zeros(5));

  const std::vector<std::string> text = CrLfLines(ReadHostFile(drive_.Join("Pcb/Cnames")));
  ASSERT_EQ(text.size(), 7u * 33);
  const auto line = [&](int conference, int n) { return text[33 * conference + n - 1]; };
  EXPECT_EQ(line(0, 1), "Main Board");
  EXPECT_EQ(line(0, 10), "C:\\PCB\\MAIN\\MSGS");
  EXPECT_EQ(line(0, 20), "-1");  // public
  EXPECT_EQ(line(2, 1), "FidoNet Sysop");
  EXPECT_EQ(line(2, 6), "-1");  // echo mail
  EXPECT_EQ(line(2, 10), "C:\\PCB\\MAIN\\FIDOSYS");
  EXPECT_EQ(line(5, 1), "");  // not defined
  EXPECT_EQ(line(5, 10), "");
  EXPECT_EQ(line(5, 20), "0");
  EXPECT_EQ(line(6, 1), "Programmers'");
}

// USERS: the delete flag of every record is "N". USERS.INF: the static
// record of version 15 is 33 bytes (name, messages read, messages left)
// before each conference area.
TEST_F(SampleBbsTest, UsersAndUsersInformation) {
  const std::string users = ReadHostFile(drive_.Join("Pcb/Users"));
  ASSERT_EQ(users.size(), 7u * 400);
  for (size_t record = 0; record < 7; ++record) EXPECT_EQ(users[400 * record + 224], 'N');
  // John Doe, users-file record 3: his phones, last on 1 February 1997 at
  // 08:02, 6.5 MB down (2^22 x 1.625) and 512 KB up (2^19).
  const std::string john = users.substr(800, 400);
  EXPECT_EQ(john.substr(0, 25), "JOHN DOE" + std::string(17, ' '));
  EXPECT_EQ(john.substr(61, 37), "206-555-0119 206-555-0119 97020108:02");
  EXPECT_EQ(john.substr(208, 16),
            "\x00\x00\x00\x00\x00\x00\x50\x97"
            "\x00\x00\x00\x00\x00\x00\x00\x94"s);
  EXPECT_EQ(john.substr(398, 2), "\x06\x00"s);  // last in Programmers' Corner
  // Mary Smith has mail waiting: flag set 1 and the "has mail" bit.
  EXPECT_EQ(users[400 + 100], '\x04');

  // The users information file: version 150, laid out for 7 conferences,
  // the static record of 33 (0x21) bytes, a 10-byte area, two
  // applications, records of 33 + 10 + 4 + 2 = 49 (0x31) bytes. Record 3
  // (16 + 2 x 34 + 2 x 49 = 182 bytes on) holds John's name, 190 messages
  // read and 14 left; the QMAIL application's 4 bytes lie at 43 (0x2B) in
  // each record.
  const std::string info = ReadHostFile(drive_.Join("Pcb/Users.inf"));
  ASSERT_EQ(info.size(), 16u + 2 * 34 + 7 * 49);
  EXPECT_EQ(info.substr(0, 16),
            "\x96\x00\x07\x00\x21\x00\x0A\x00\x00\x00\x02\x00\x31\x00\x00\x00"s);
  EXPECT_EQ(info.substr(16, 5), "QMAIL");
  EXPECT_EQ(info.substr(16 + 30, 4), "\x2B\x00\x00\x00"s);
  EXPECT_EQ(info.substr(182, 33),
            "JOHN DOE" + std::string(17, ' ') + "\xBE\x00\x00\x00\x0E\x00\x00\x00"s);

  EXPECT_EQ(ReadHostFile(drive_.Join("Pcb/Index/Pcbndx.j")),
            "\x03\x00JOHN DOE"s + std::string(17, ' '));
}

// A message another answers holds "R" (offset 57) and the date (48, MBF
// yymmdd) and time (52) of the reply; one nobody answers holds neither. The
// Main Board's base header counts the board's callers (offset 12): the
// users' 1,673 calls.
TEST_F(SampleBbsTest, AnsweredMessagesAndTheCallerCount) {
  for (int32_t c : {0, 1, 2, 3, 4, 6}) {
    EXPECT_EQ(ReadBytes(bbs_->MessageBaseFile(c), 16, 112), std::string(112, ' ')) << c;
  }
  // 1673 = 2^10 x (1 + 0x512000 / 2^23).
  EXPECT_EQ(ReadBytes(bbs_->MessageBaseFile(kSampleMainBoard), 12, 4), "\x00\x20\x51\x8B"s);
  EXPECT_EQ(ReadBytes(bbs_->MessageBaseFile(kSampleSupport), 12, 4), Zeros(4));

  // 1843, John's swap meet, answered by 1844 on 12-05-96 at 07:55:
  // 961205 = 2^19 x (1 + 0x6AAB50 / 2^23).
  std::string header = HeaderBytes(*bbs_, kSampleMainBoard, 1841, 1843);
  EXPECT_EQ(header.substr(0, 1), " ");  // to ALL
  EXPECT_EQ(header.substr(48, 10),
            "\x50\xAB\x6A\x94"
            "07:55"
            "R"s);
  // 1844 refers to it, and nothing answers 1844.
  header = HeaderBytes(*bbs_, kSampleMainBoard, 1841, 1844);
  EXPECT_EQ(header.substr(5, 4), "\x00\x60\x66\x8B"s);  // 1843 = 2^10 x (1 + 0x666000 / 2^23)
  EXPECT_EQ(header.substr(48, 10), Zeros(4) + "      ");
  // Answered by its addressee: read, too. 312, Linda's question to Dan,
  // answered on 01-07-97 at 22:30: 970107 = 2^19 x (1 + 0x6CD7B0 / 2^23).
  header = HeaderBytes(*bbs_, kSampleSupport, 312, 312);
  EXPECT_EQ(header.substr(0, 1), "-");
  EXPECT_EQ(header.substr(48, 10),
            "\xB0\xD7\x6C\x94"
            "22:30"
            "R"s);
  // The second part of the FAQ refers to the first without answering it.
  EXPECT_EQ(HeaderBytes(*bbs_, kSampleMainBoard, 1841, 1845).substr(48, 10), Zeros(4) + "      ");
  // No password: blanks.
  EXPECT_EQ(HeaderBytes(*bbs_, kSampleNews, 1, 1).substr(108, 12), std::string(12, ' '));
}

// Support's messages hold colour codes as sysops write them: a bulletin
// whose title bar is bright white on blue, and the sysop's signature.
TEST_F(SampleBbsTest, ColourCodesInSupport) {
  const std::string base = bbs_->MessageBaseFile(kSampleSupport);
  const std::string bulletin = ReadBytes(base, bbs_->MessagePosition(kSampleSupport, 320), 128 * 6);
  EXPECT_EQ(bulletin.substr(58, 10), "DAN MORGAN");
  EXPECT_EQ(bulletin.substr(128, 4), "@X1F");
  EXPECT_NE(bulletin.find("\xE3@X0BDan@X07 @X08-@X07 @X03Harbor Light BBS@X07\xE3"),
            std::string::npos);
  const std::string answer = ReadBytes(base, bbs_->MessagePosition(kSampleSupport, 318), 128 * 3);
  EXPECT_NE(answer.find("\xE3@X0BDan@X07"), std::string::npos);
}

// The bulk: dates and times in number order and varied, addressees marked
// as an import marks them; and no more than the Main Board's index holds.
TEST(SampleBulkTest, InNumberOrderWithItsAddresseesMarked) {
  TempDir drive;
  const std::unique_ptr<BbsTree> bbs = BuildSampleBbs(drive.path(), 40);
  std::string previous =
      "970124"
      "21:17";  // 1854's, the last before the bulk
  std::set<std::string> times;
  for (int32_t number = 1855; number <= 1894; ++number) {
    const std::string header = HeaderBytes(*bbs, kSampleMainBoard, 1841, number);
    // "mm-dd-yy" at 10, "hh:mm" at 18: as yymmddhh:mm, in order.
    const std::string when =
        header.substr(16, 2) + header.substr(10, 2) + header.substr(13, 2) + header.substr(18, 5);
    EXPECT_LE(previous, when) << number;
    EXPECT_LE(when,
              "970202"
              "23:10")
        << number;  // before the sysop's last call
    previous = when;
    times.insert(header.substr(18, 5));
  }
  EXPECT_GE(times.size(), 35u);
  // Message k goes to the writer two after its own: all five are marked
  // in the Main Board's flag set 1 (bit 0 of the first byte of each
  // users information area: the record's 16 + 2 x 34 + 49 x (r - 1) + 33)
  // and in their record's flags byte ("has mail" and "changed").
  const std::string users = ReadHostFile(drive.Join("Pcb/Users"));
  const std::string info = ReadHostFile(drive.Join("Pcb/Users.inf"));
  for (size_t r : {2, 3, 4, 5, 7}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(users[400 * (r - 1) + 100], '\x05');
    EXPECT_EQ(info[84 + 49 * (r - 1) + 33] & 1, 1);
  }
  EXPECT_EQ(users[100], '\x00');  // the sysop gets none

  // 14 messages of its own and 32,753 of the bulk fill the index.
  EXPECT_EQ(MaxSampleBulkMessages(), 32753);
  EXPECT_THROW(SampleBbsSpec(32754), std::invalid_argument);
  EXPECT_THROW(SampleBbsSpec(-1), std::invalid_argument);
}

}  // namespace
}  // namespace quill::testing
