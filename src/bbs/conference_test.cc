#include "bbs/conference.h"

#include <gtest/gtest.h>

#include "sample/bbs_tree.h"
#include "support/direct_file_system.h"
#include "support/file_edit.h"

namespace quill {
namespace {

using std::string_literals::operator""s;

class ConferenceTest : public ::testing::Test {
 protected:
  ConferenceInfo Read(const BbsTree& bbs, int32_t n) {
    return ReadConference(files_, bbs.config(), n);
  }
  DirectFileSystem files_;
};

TEST_F(ConferenceTest, ConferenceZeroStartsAtOffsetTwoAndZero) {
  BbsTree bbs({.conferences = {{.name = "MAIN"}, {.name = "SUPPORT"}}});
  testing::OverwriteBytes(bbs.MainConferenceFile(), 2, "X");
  testing::OverwriteBytes(bbs.AddConferenceFile(), 0, "\x01");
  ConferenceInfo main = Read(bbs, 0);
  EXPECT_EQ(main.number, 0);
  EXPECT_EQ(main.name(), "XAIN"s + std::string(10, '\0'));
  EXPECT_EQ(main.forceEcho(), 1);
  EXPECT_EQ(Read(bbs, 1).name().substr(0, 7), "SUPPORT");
  EXPECT_EQ(Read(bbs, 1).forceEcho(), 0);
}

TEST_F(ConferenceTest, FieldsOfTheAdditionalRecord) {
  BbsTree bbs({.conferences = {{.name = "MAIN"},
                               {.name = "LOCAL",
                                .nameContinuation = "TAIL",
                                .readOnly = 1,
                                .longToNames = 2,
                                .conferenceType = 200}}});
  ConferenceInfo local = Read(bbs, 1);
  EXPECT_TRUE(local.defined());
  EXPECT_EQ(local.forceEcho(), 0);
  EXPECT_EQ(local.readOnly(), 1);
  EXPECT_EQ(local.longToNames(), 2);
  EXPECT_EQ(local.conferenceType(), 200);
  EXPECT_EQ(local.nameContinuation(), "TAIL"s + std::string(44, '\0'));
  EXPECT_EQ(local.attachmentDir, bbs.config().workDir + "..\\ATTACH\\");
  EXPECT_EQ(local.messageBasePath, bbs.config().workDir + "..\\MSGS\\CONF1");
}

TEST_F(ConferenceTest, MessageBaseFieldForms) {
  struct Case {
    std::string field;
    std::string path;  // "~" stands for the work directory
  };
  const Case cases[] = {
      {"C:\\PCB\\MAIN\\MSGS\0JUNK  X"s, "C:\\PCB\\MAIN\\MSGS"},
      {"MAIN\\MSGS", "~MAIN\\MSGS"},  // blank-padded, relative
      {".\\MAIN\\MSGS", "~MAIN\\MSGS"},
      {"MAIN\\MSGS  \0JUNK"s, "~MAIN\\MSGS"},  // blanks before the 0x00
      {"", "~"},
  };
  for (const Case& c : cases) {
    BbsTree bbs({.conferences = {
                     {.name = "MAIN", .messageBaseField = c.field, .writeMessageBase = false}}});
    std::string expected = c.path;
    if (expected.starts_with("~")) expected = bbs.config().workDir + expected.substr(1);
    EXPECT_EQ(Read(bbs, 0).messageBasePath, expected) << c.field;
  }
}

TEST_F(ConferenceTest, NumbersWithoutARecordGiveZeroRecords) {
  BbsTree bbs({.conferences = {{.name = "MAIN", .forceEcho = 1}, {.name = "SUPPORT"}}});
  // A .@@@ file cut inside its second record still counts it (1.55 rounds
  // to 2); the bytes it lacks read as zero, as does the whole record of an
  // .add file cut before it.
  testing::OverwriteBytes(bbs.MainConferenceFile(), 2 + 548 + 290, std::string(20, 'Z'));
  testing::TruncateFile(bbs.MainConferenceFile(), 2 + 548 + 300);
  testing::TruncateFile(bbs.AddConferenceFile(), 256);
  ConferenceInfo cut = Read(bbs, 1);
  EXPECT_TRUE(cut.defined());
  EXPECT_EQ(cut.messageBasePath, bbs.config().workDir + "..\\MSGS\\CONF1");
  EXPECT_EQ(cut.mainRecord[299], 'Z');
  EXPECT_EQ(cut.mainRecord[300], 0);
  EXPECT_EQ(cut.addRecord, (std::array<uint8_t, 256>{}));

  for (int32_t n : {2, 3, -1, 2147483647}) {
    ConferenceInfo none = Read(bbs, n);
    EXPECT_EQ(none.number, n);
    EXPECT_FALSE(none.defined()) << n;
    EXPECT_EQ(none.mainRecord, (std::array<uint8_t, 548>{})) << n;
    EXPECT_EQ(none.addRecord, (std::array<uint8_t, 256>{})) << n;
    EXPECT_EQ(none.messageBasePath, bbs.config().workDir) << n;
  }

  testing::RemoveFile(bbs.MainConferenceFile());
  testing::RemoveFile(bbs.AddConferenceFile());
  EXPECT_FALSE(Read(bbs, 0).defined());
  EXPECT_EQ(Read(bbs, 0).forceEcho(), 0);
  EXPECT_FALSE(HostFileExists(bbs.MainConferenceFile()));
  EXPECT_FALSE(HostFileExists(bbs.AddConferenceFile()));
}

TEST_F(ConferenceTest, CountRoundsTheRecordsOfTheMainFile) {
  BbsTree bbs({.conferences = std::vector<ConferenceSpec>(3, {.name = "C"})});
  const BbsConfig config = bbs.config();
  EXPECT_EQ(CountConferences(files_, config), 3);
  const std::pair<int64_t, int16_t> cases[] = {
      {2 + 2 * 548 + 274, 2},  // 2.5: ties to even
      {2 + 548 + 274, 2},      // 1.5
      {2 + 548 + 273, 1},     {2, 0}, {0, 0},
  };
  for (const auto& [length, count] : cases) {
    testing::TruncateFile(bbs.MainConferenceFile(), length);
    EXPECT_EQ(CountConferences(files_, config), count) << length;
  }
  testing::RemoveFile(bbs.MainConferenceFile());
  EXPECT_EQ(CountConferences(files_, config), 0);
}

TEST_F(ConferenceTest, DisplayNameJoinsNameAndContinuation) {
  struct Case {
    std::string name;
    std::string continuation;
    std::string display;
  };
  const Case cases[] = {
      {"SUPPORT", "", "SUPPORT"},
      {"SUPPORT", "MORE", "SUPPORT"},  // the name's 0x00 ends the text
      {"ABCDEFGHIJKLM", " AND MORE", "ABCDEFGHIJKLM AND MORE"},
      {"ABCDEFGHIJKLMN", "", "ABCDEFGHIJKLM"},  // the 14th character is not shown
      {"ABCDEFGHIJKLM", std::string(48, 'x'), "ABCDEFGHIJKLM" + std::string(47, 'x')},
  };
  for (const Case& c : cases) {
    BbsTree bbs({.conferences = {{.name = c.name, .nameContinuation = c.continuation}}});
    EXPECT_EQ(ConferenceDisplayName(Read(bbs, 0)), c.display) << c.name;
  }
}

TEST_F(ConferenceTest, MessageRangeFromTheBaseHeader) {
  std::vector<MessageSpec> three(3);
  BbsTree bbs({.conferences = {{.name = "EMPTY"},
                               {.name = "FULL", .messages = three, .lowMessageNumber = 5},
                               {.name = "NONE", .writeMessageBase = false},
                               {.name = "SHORT", .messages = three}}});
  struct Expected {
    int32_t conference, high, low;
  };
  testing::TruncateFile(bbs.MessageBaseFile(3), 6);
  for (Expected e : {Expected{0, 0, 0}, {1, 7, 5}, {2, 0, 0}, {3, 3, 0}}) {
    MessageNumberRange range = ReadMessageRange(files_, Read(bbs, e.conference));
    EXPECT_EQ(range.highMessageNumber, e.high) << e.conference;
    EXPECT_EQ(range.lowMessageNumber, e.low) << e.conference;
  }
  EXPECT_FALSE(HostFileExists(bbs.MessageBaseFile(2)));
}

}  // namespace
}  // namespace quill
