#include "sample/bbs_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "bbs/conference.h"
#include "bbs/users.h"
#include "platform/posix_file_system.h"
#include "support/file_edit.h"
#include "support/host_doubles.h"

namespace quill::testing {
namespace {

using std::string_literals::operator""s;

std::string Blanks(size_t n) { return std::string(n, ' '); }
std::string Zeros(size_t n) { return std::string(n, '\0'); }

// The lines of the tree's PCBOARD.DAT, each of which must end with CR LF.
std::vector<std::string> ConfigLines(const BbsTree& bbs) {
  const std::string content = ReadHostFile(bbs.ConfigFile());
  std::vector<std::string> lines;
  for (size_t start = 0; start < content.size();) {
    size_t end = content.find("\r\n", start);
    if (end == std::string::npos) return {"no CR LF after " + content.substr(start)};
    lines.push_back(content.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(BbsTreeTest, ConfigFileHoldsThePathsOnTheirLines) {
  BbsTree bbs({.maxMessageLines = 250});
  const std::vector<std::string> lines = ConfigLines(bbs);
  ASSERT_EQ(lines.size(), 314u);  // every line version 15.22 writes
  EXPECT_EQ(lines[0], "*** PCBoard Version 15.22 data file ***");
  EXPECT_EQ(lines[93], "QUILLPCB TEST BOARD");
  EXPECT_EQ(lines[107], "0");  // the highest conference: none but 0
  EXPECT_EQ(lines[207], "0");  // an ordinary board
  EXPECT_EQ(lines[250], "QTEST");
  const std::string root = bbs.root();
  EXPECT_EQ(lines[27], root + "\\PCB\\INDEX\\");
  EXPECT_EQ(lines[28], root + "\\PCB\\USERS");
  EXPECT_EQ(lines[30], root + "\\PCB\\CNAMES");
  EXPECT_EQ(lines[108], "250");
  EXPECT_EQ(lines[178], root + "\\PCB\\WORK\\");
  EXPECT_EQ(lines[179], root + "\\PCB\\USERS.INF");
  EXPECT_EQ(bbs.config().homeDir, root + "\\PCB\\WORK\\");
  EXPECT_EQ(bbs.config().maxMessageLines, 250);

  // A file cut short, as a version before 15.0 leaves it: no line 208.
  EXPECT_EQ(ConfigLines(BbsTree({.configLineCount = 200})).size(), 200u);
}

// A "foreign" board: line 208 holds -1 (YES), and message lines and extended
// headers end with CR.
TEST(BbsTreeTest, ForeignBoardEndsMessageLinesWithCarriageReturn) {
  BbsTree bbs({.conferences = {{.name = "A"},
                               {.name = "B"},
                               {.name = "C",
                                .messages = {{.lines = {"ONE", "T\xE3O"},
                                              .extendedHeaders = {{"TO", "X"}}}}}},
               .foreignBoard = true});
  std::vector<std::string> lines = ConfigLines(bbs);
  ASSERT_EQ(lines.size(), 314u);
  EXPECT_EQ(lines[107], "2");  // the highest conference
  EXPECT_EQ(lines[108], "99");
  EXPECT_EQ(lines[207], "-1");
  // A file cut before line 208 still holds it.
  lines = ConfigLines(BbsTree({.foreignBoard = true, .configLineCount = 200}));
  ASSERT_EQ(lines.size(), 208u);
  EXPECT_EQ(lines[207], "-1");
  const std::string text = ReadBytes(bbs.MessageBaseFile(2), 128 + 128, 128);
  EXPECT_EQ(text, "\xFF\x40TO     :X"s + Blanks(59) + "N\rONE\rT\xE3O\r" + Blanks(48));
}

TEST(BbsTreeTest, ConferenceRecordsAtTheirOffsets) {
  BbsTree bbs({.conferences = {{.name = "MAIN BOARD",
                                .nameContinuation = "MORE",
                                .forceEcho = 1,
                                .longToNames = 1,
                                .conferenceType = 3},
                               {.name = "SUPPORT", .readOnly = 1},
                               {}}});
  std::string main = ReadHostFile(bbs.MainConferenceFile());
  ASSERT_EQ(main.size(), 2u + 3 * 548);
  EXPECT_EQ(main.substr(0, 2), "\x24\x02"s);
  std::string support = main.substr(2 + 548, 548);
  EXPECT_EQ(support.substr(0, 14), "SUPPORT"s + Zeros(7));
  EXPECT_EQ(support.substr(14, 13), "\x01"s + Zeros(12));  // public, echo mail off
  // Force echo works only with echo mail: the main record has it on.
  EXPECT_EQ(main.substr(2 + 14, 6), "\x01\x00\x00\x00\x00\x01"s);
  EXPECT_EQ(support.substr(27, 32), "..\\MSGS\\CONF1"s + Zeros(19));
  EXPECT_EQ(support.substr(59), Zeros(548 - 59));
  EXPECT_EQ(main.substr(2 + 2 * 548), Zeros(548));  // the undefined slot

  std::string add = ReadHostFile(bbs.AddConferenceFile());
  ASSERT_EQ(add.size(), 3u * 256);
  EXPECT_EQ(add.substr(0, 2), "\x01\x00"s);
  EXPECT_EQ(add.substr(54, 32), "..\\ATTACH\\"s + Zeros(22));
  EXPECT_EQ(add[125], 1);
  EXPECT_EQ(add[127], 3);
  EXPECT_EQ(add.substr(208, 48), "MORE"s + Zeros(44));
  EXPECT_EQ(add.substr(256, 2), "\x00\x01"s);
  EXPECT_EQ(add.substr(512), Zeros(256));
}

TEST(BbsTreeTest, UserRecordWithFlagsAndPointer) {
  BbsTree bbs({.conferences = std::vector<ConferenceSpec>(10, {.name = "C"}),
               .users = {{.name = "THE SYSOP"},
                         {.name = "JOHN DOE",
                          .flagSet3 = {1},
                          .flagSet4 = {8},
                          .flagSet5 = {0, 9},
                          .lastRead = {{3, 100}}}}});
  std::string users = ReadHostFile(bbs.UsersFile());
  ASSERT_EQ(users.size(), 800u);
  std::string john = users.substr(400);
  EXPECT_EQ(john.substr(0, 25), "JOHN DOE" + Blanks(17));
  EXPECT_EQ(john.substr(193, 15),
            "\x02\x00\x00\x00\x00"s
            "\x00\x01\x00\x00\x00"s
            "\x01\x02\x00\x00\x00"s);
  EXPECT_EQ(john.substr(225, 12), Zeros(12));
  EXPECT_EQ(john.substr(237, 4), "\x00\x00\x48\x87"s);  // 100 as MbfSingle
  EXPECT_EQ(john.substr(241, 144), Zeros(144));
  EXPECT_EQ(john.substr(385, 4), "\x02\x00\x00\x00"s);
}

// The rest of a user record as the BBS writes it: text fields blank-padded,
// dates as YYMMDD, words low byte first, byte counts as 8-byte MBF reals.
TEST(BbsTreeTest, UserRecordAsTheBbsWritesIt) {
  BbsTree bbs({.conferences = std::vector<ConferenceSpec>(7, {.name = "C"}),
               .users = {{.name = "THE SYSOP"},
                         {.name = "JOHN DOE",
                          .flags = 0x04,
                          .profile = {.city = "PUYALLUP, WA",
                                      .phone = "206-555-0119",
                                      .lastDateOn = "970201",
                                      .lastTimeOn = "08:02",
                                      .securityLevel = 30,
                                      .timesOn = 300,
                                      .uploads = 3,
                                      .downloads = 41,
                                      .bytesUploaded = 2621440,
                                      .bytesDownloaded = 123456789,
                                      .comment = "HI",
                                      .lastConference = 6}}}});
  const std::string john = ReadHostFile(bbs.UsersFile()).substr(400);
  EXPECT_EQ(john.substr(25, 168),
            "PUYALLUP, WA" + Blanks(12) +  // city
                Blanks(12) +               // no password
                "206-555-0119 206-555-0119 "
                "970201"
                "08:02"
                "NZ\x04"                          // expert mode off, Zmodem, flags: has mail
                "970201"                          // last file scan
                "\x1E"                            // security 30
                "\x2C\x01\x17\x03\x00\x29\x00"s   // 300 calls, 23 lines a page, 3 up, 41 down
                + Zeros(8) +                      // bytes downloaded today: 0
                "HI" + Blanks(28) + Blanks(30) +  // comments
                Zeros(2) + "000000\x1E\x06"s);    // minutes today, never expires, 30, conf 6
  EXPECT_EQ(john.substr(208, 17),
            "\x00\x00\x00\xA0\xA2\x79\x6B\x9B"s             // 123456789 bytes down
            "\x00\x00\x00\x00\x00\x00\x20\x96"s             // 2.5 MB up
            "N");                                           // not marked for deletion
  EXPECT_EQ(john.substr(389, 11), Zeros(9) + "\x06\x00"s);  // last conference, a word
}

// Tests that must see stray writes ask for the filler: a pattern that
// differs from place to place in every byte the program does not interpret.
TEST(BbsTreeTest, FillerOnRequest) {
  BbsTree bbs({.conferences = {{.name = "C"}},
               .users = {{.name = "THE SYSOP"}, {.name = "JOHN DOE", .flags = 0x01}},
               .filler = true});
  const std::string john = ReadHostFile(bbs.UsersFile()).substr(400);
  // 0x40 + the byte's file offset modulo 61: offset 425 gives 0x40 + 59.
  EXPECT_EQ(john.substr(25, 3), "\x7B\x7C\x40"s);
  EXPECT_EQ(john[100], '\x01');  // the flags byte is the one the user was given
  EXPECT_EQ(john.substr(0, 25), "JOHN DOE" + Blanks(17));
  const std::string info = ReadHostFile(bbs.UsersInfoFile());
  EXPECT_EQ(info.substr(16, 2), "\x50\x51"s);      // the first application header
  EXPECT_NE(info.substr(84 + 49, 8), "JOHN DOE");  // record 2's name field
}

// Each index file sorted by name, as the BBS keeps it.
TEST(BbsTreeTest, IndexEntriesInTheFileOfTheirLetter) {
  BbsTree bbs({.users = {{.name = "THE SYSOP"}, {.name = "JOHN DOE"}, {.name = "JANE ROE"}}});
  EXPECT_EQ(ReadHostFile(bbs.UserIndexFile("pcbndx.J")),
            "\x03\x00JANE ROE"s + Blanks(17) + "\x02\x00JOHN DOE"s + Blanks(17));
  EXPECT_EQ(ReadHostFile(bbs.UserIndexFile("pcbndx.T")), "\x01\x00THE SYSOP"s + Blanks(16));
  EXPECT_EQ(FileLength(bbs.UserIndexFile("pcbndx.a")), 0);
  EXPECT_EQ(FileLength(bbs.UserIndexFile("pcbndx.z")), 0);
}

TEST(BbsTreeTest, UsersInfoHeaderAndConferenceArea) {
  // 100 conferences: flag sets of 13 bytes; the area holds sets 1 and 2
  // (26 bytes), sets 3 to 5 of conferences 40 up (3 x 8 bytes) and 60
  // pointers: 290 (0x122) bytes; a record 33 + 290 + 6 = 329 (0x149) bytes.
  // The header holds the count 100 (0x64), the static record's 33 (0x21)
  // bytes, and the area size.
  BbsTree bbs({.conferences = std::vector<ConferenceSpec>(100, {.name = "C"}),
               .users = {{.name = "THE SYSOP"},
                         {.name = "JOHN DOE",
                          .flagSet1 = {9},
                          .flagSet2 = {0},
                          .flagSet3 = {41},
                          .flagSet4 = {48},
                          .flagSet5 = {40, 99},
                          .lastRead = {{40, 1234}},
                          .profile = {.messagesRead = 190, .messagesLeft = 14}}}});
  std::string info = ReadHostFile(bbs.UsersInfoFile());
  // Version 150 (0x96), then the layout.
  EXPECT_EQ(info.substr(0, 16),
            "\x96\x00\x64\x00\x21\x00\x22\x01\x00\x00\x02\x00\x49\x01\x00\x00"s);
  ASSERT_EQ(info.size(), 16u + 2 * 34 + 2 * 329);
  // Two application headers: name, version, bytes per user, bytes per
  // conference, keyword, and where their bytes lie in the record: after the
  // 33 fixed bytes and the 290 of the area (323, 0x143), 4 bytes and 2.
  EXPECT_EQ(info.substr(16, 68), "QMAIL"s + Zeros(10) + "\x9A\x01\x04\x00\x00\x00"s + "QMAIL"s +
                                     Zeros(4) + "\x43\x01\x00\x00"s + "TIMEBANK"s + Zeros(7) +
                                     "\xC8\x00\x02\x00\x00\x00"s + "BANK"s + Zeros(5) +
                                     "\x47\x01\x00\x00"s);
  // Record 2 starts with the static record: the user's name (25 bytes) and
  // message counts (two longs).
  EXPECT_EQ(info.substr(16 + 68 + 329, 33),
            "JOHN DOE"s + Blanks(17) + "\xBE\x00\x00\x00\x0E\x00\x00\x00"s);
  const size_t area = 16 + 68 + 329 + 33;
  EXPECT_EQ(bbs.UsersInfoAreaOffset(2), static_cast<int64_t>(area));
  EXPECT_EQ(info.substr(area, 13), "\x00\x02"s + Zeros(11));           // set 1
  EXPECT_EQ(info.substr(area + 13, 13), "\x01"s + Zeros(12));          // set 2
  EXPECT_EQ(info.substr(area + 26, 8), "\x02"s + Zeros(7));            // set 3
  EXPECT_EQ(info.substr(area + 34, 8), "\x00\x01"s + Zeros(6));        // set 4
  EXPECT_EQ(info.substr(area + 42, 8), "\x01"s + Zeros(6) + "\x08"s);  // set 5
  EXPECT_EQ(info.substr(area + 50, 4), "\xD2\x04\x00\x00"s);           // pointer of 40
  EXPECT_EQ(info.substr(area + 54, 236 + 6), Zeros(236 + 6));  // the applications' bytes too
}

TEST(BbsTreeTest, MessageBaseAndIndex) {
  BbsTree bbs({.conferences = {{.name = "MAIN",
                                .messages = {{.fromName = "JOHN DOE",
                                              .toName = "ALL",
                                              .subject = "HELLO",
                                              .lines = {"HI THERE", ""}},
                                             {.lines = {"GONE"},
                                              .replyDate = 970120,
                                              .replyTime = "09:15",
                                              .replyStatus = 'R',
                                              .password = "SECRET",
                                              .deleted = true}}}}});
  std::string base = ReadHostFile(bbs.MessageBaseFile(0));
  ASSERT_EQ(base.size(), 128u + 2 * 256);
  EXPECT_EQ(base.substr(0, 12), "\x00\x00\x00\x82\x00\x00\x00\x81\x00\x00\x00\x81"s);
  EXPECT_EQ(base.substr(12, 116), Zeros(4) + Blanks(112));  // lock field and the rest blank

  std::string header = base.substr(128, 128);
  EXPECT_EQ(header.substr(0, 10), " \x00\x00\x00\x81\x00\x00\x00\x00\x02"s);
  EXPECT_EQ(header.substr(10, 13), "01-15-9712:00");
  EXPECT_EQ(header.substr(23, 25), "ALL" + Blanks(22));
  EXPECT_EQ(header.substr(48, 10), Zeros(4) + Blanks(6));  // not read, no reply
  EXPECT_EQ(header.substr(58, 50), "JOHN DOE" + Blanks(17) + "HELLO" + Blanks(20));
  EXPECT_EQ(header.substr(108, 20), Blanks(12) + "\xE1 "s + Zeros(6));  // no password
  EXPECT_EQ(base.substr(256, 128), "HI THERE\xE3\xE3"s + Blanks(118));
  EXPECT_EQ(bbs.MessagePosition(0, 2), 384);
  // 970120 = 2^19 x (1 + 0x6CD880 / 2^23): exponent 129 + 19 = 0x94.
  EXPECT_EQ(base.substr(384 + 48, 10),
            "\x80\xD8\x6C\x94"
            "09:15"
            "R"s);
  EXPECT_EQ(base.substr(384 + 108, 14), "SECRET"s + Blanks(6) + "\xE2 "s);

  std::string index = ReadHostFile(bbs.MessageIndexFile(0));
  ASSERT_EQ(index.size(), 128u);
  // 01-15-97 is day 35444 (0x8A74) counted from 1 January 1900.
  EXPECT_EQ(index.substr(0, 64),
            "\x80\x00\x00\x00\x01\x00\x00\x00"
            "ALL"s +
                Blanks(22) + "JOHN DOE" + Blanks(17) + " \x74\x8A"s + Zeros(3));
  EXPECT_EQ(index.substr(64, 8), "\x80\xFE\xFF\xFF\x02\x00\x00\x00"s);  // -384: deleted
}

TEST(BbsTreeTest, MadeMessagesFollowTheListedOnes) {
  BbsTree bbs({.conferences = {{.name = "BIG",
                                .messages = {{.lines = {"FIRST"}}},
                                .madeMessageCount = 2,
                                .makeMessage =
                                    [](int32_t k) {
                                      return MessageSpec{.fromName = k == 0 ? "ANN" : "BOB",
                                                         .lines = {std::string(200, 'x')},
                                                         .deleted = k == 1};
                                    },
                                .lowMessageNumber = 5}}});
  std::string base = ReadHostFile(bbs.MessageBaseFile(0));
  // 128 + 256 (FIRST) + 2 x 384 (201 text bytes: three blocks each).
  ASSERT_EQ(base.size(), 128u + 256 + 2 * 384);
  // High 7 (2^2 x 1.75), low 5 (2^2 x 1.25), two active (2^1 x 1).
  EXPECT_EQ(base.substr(0, 12), "\x00\x00\x60\x83\x00\x00\x20\x83\x00\x00\x00\x82"s);
  EXPECT_EQ(base.substr(384 + 58, 3), "ANN");
  EXPECT_EQ(bbs.MessagePosition(0, 7), 768);
  std::string index = ReadHostFile(bbs.MessageIndexFile(0));
  ASSERT_EQ(index.size(), 3u * 64);
  EXPECT_EQ(index.substr(64, 8), "\x80\x01\x00\x00\x06\x00\x00\x00"s);
  EXPECT_EQ(index.substr(128, 8), "\x00\xFD\xFF\xFF\x07\x00\x00\x00"s);  // -768: deleted
}

TEST(BbsTreeTest, ConferenceWithoutMessagesHasAnUninitialisedBase) {
  BbsTree bbs({.conferences = {{.name = "EMPTY"}, {.name = "NONE", .writeMessageBase = false}}});
  EXPECT_EQ(ReadHostFile(bbs.MessageBaseFile(0)), Zeros(16) + Blanks(112));
  EXPECT_EQ(FileLength(bbs.MessageIndexFile(0)), 0);
  EXPECT_EQ(FileLength(bbs.MessageBaseFile(1)), -1);
}

TEST(BbsTreeTest, DosPathsOnAMappedDriveWithTheNamesInEachCase) {
  struct Case {
    NameCase diskNames;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {NameCase::kUpper, {"PCB/CNAMES.ADD", "PCB/INDEX/PCBNDX.M", "PCB/MSGS/CONF1.IDX"}},
      {NameCase::kLower, {"pcb/cnames.add", "pcb/index/pcbndx.m", "pcb/msgs/conf1.idx"}},
      {NameCase::kCapitalized, {"Pcb/Cnames.add", "Pcb/Index/Pcbndx.m", "Pcb/Msgs/Conf1.idx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.front());
    TempDir drive;
    BbsTree bbs(drive.path(), {.conferences = {{.name = "MAIN"}, {.name = "SUPPORT"}},
                               .users = {{.name = "THE SYSOP"}, {.name = "MARY SMITH"}},
                               .drive = 'C',
                               .diskNames = c.diskNames});
    for (const std::string& file : c.files) EXPECT_TRUE(HostFileExists(drive.Join(file))) << file;
    EXPECT_EQ(bbs.config().conferenceNamesFile, "C:\\PCB\\CNAMES");
    EXPECT_EQ(bbs.MessageBaseBbsPath(1), "C:\\PCB\\MSGS\\CONF1");
    EXPECT_EQ(bbs.environment().at("QUILLPCB_DRIVE_C"), drive.path());

    // The real file system finds every file through the configuration.
    FakeEnvironment environment;
    environment.variables = bbs.environment();
    PosixFileSystem files(environment);
    BbsConfig config;
    config.configPath = environment.variables.at("PCBDAT");
    ReadConfig(files, config);
    EXPECT_EQ(config.usersFile, "C:\\PCB\\USERS");
    config.homeDir = config.workDir;
    EXPECT_EQ(CountConferences(files, config), 2);
    ConferenceInfo support = ReadConference(files, config, 1);
    EXPECT_EQ(ConferenceDisplayName(support), "SUPPORT");
    EXPECT_EQ(support.messageBasePath, "C:\\PCB\\MSGS\\CONF1");
    EXPECT_EQ(FindUser(files, config, "MARY SMITH"), 2);
    EXPECT_EQ(ReadSysopName(files, config), "THE SYSOP");
    EXPECT_EQ(files.UnmappedDrives(), "");
  }
}

TEST(FileEditTest, OverwriteTruncateRead) {
  TempDir dir;
  const std::string path = dir.Join("f");
  WriteHostFile(path, "ABCDEF");
  OverwriteBytes(path, 2, "xy");
  EXPECT_EQ(ReadHostFile(path), "ABxyEF");
  TruncateFile(path, 3);
  EXPECT_EQ(ReadBytes(path, 1, 10), "Bx");
  EXPECT_EQ(FileLength(path), 3);
  RemoveFile(path);
  EXPECT_EQ(FileLength(path), -1);
}

}  // namespace
}  // namespace quill::testing
