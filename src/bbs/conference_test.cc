/*
 * Tests conference reading on sample BBS trees built by BbsTree and then edited on disk. It covers
 * record offsets, the fields of the additional record, forms of the message base field, and
 * records that are missing or cut short. It also covers counting, the record length taken from the
 * main file's header, display names, and the message range from a base's head. Every read goes
 * through ReadConference on the host file system, so a change to an offset, the rounding or a
 * fallback shows here.
 */
#include "bbs/conference.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sample/bbs_tree.h"
#include "support/direct_file_system.h"
#include "support/file_edit.h"
#include "sample/host_files.h"

namespace quill {
namespace {

using std::string_literals::operator""s;

// A fixture holding one host file system that all of a test's reads share.
class ConferenceTest : public ::testing::Test {
 protected:
  ConferenceInfo Read(const BbsTree& bbs, int32_t n) {
    return ReadConference(files_, bbs.config(), n);
  }
  DirectFileSystem files_;
};

TEST_F(ConferenceTest, ConferenceZeroStartsAtOffsetTwoAndZero) {
  BbsTree bbs({.conferences = {{.name = "MAIN"}, {.name = "SUPPORT"}}});
  // Byte 2 of the main file is the first name byte of conference 0, just behind the 2-byte header.
  testing::OverwriteBytes(bbs.MainConferenceFile(), 2, "X");
  // Byte 0 of the .add file is conference 0's force-echo flag, and conference 1 keeps its own.
  testing::OverwriteBytes(bbs.AddConferenceFile(), 0, "\x01");
  ConferenceInfo main = Read(bbs, 0);
  EXPECT_EQ(main.number, 0);
  // The name field is 14 bytes, so the 4-character name comes back with 10 zero bytes.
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
  // Relative paths stored in the fields are resolved against the work directory of BbsTree's
  // config.
  EXPECT_EQ(local.attachmentDir, bbs.config().workDir + "..\\ATTACH\\");
  EXPECT_EQ(local.messageBasePath, bbs.config().workDir + "..\\MSGS\\CONF1");
}

TEST_F(ConferenceTest, MessageBaseFieldForms) {
  struct Case {
    std::string field;
    std::string path;  // "~" stands for the work directory
  };
  // Text after the first 0x00 is ignored even when it is not blank, and blanks before the 0x00 are
  // trimmed. A leading ".\\" is dropped, and an empty field gives the work directory itself.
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
  // Record 1 is cut 300 bytes in: (548 + 300) / 548 is about 1.55. The marker covers bytes 290 to
  // 299, so byte 299 reads 'Z' and byte 300 is the first byte the file lacks.
  testing::TruncateFile(bbs.MainConferenceFile(), 2 + 548 + 300);
  // The .add file keeps only record 0, so record 1's 256 bytes lie wholly past its end.
  testing::TruncateFile(bbs.AddConferenceFile(), 256);
  ConferenceInfo cut = Read(bbs, 1);
  EXPECT_TRUE(cut.defined());
  EXPECT_EQ(cut.messageBasePath, bbs.config().workDir + "..\\MSGS\\CONF1");
  EXPECT_EQ(cut.mainRecord[299], 'Z');
  EXPECT_EQ(cut.mainRecord[300], 0);
  EXPECT_EQ(cut.addRecord, (std::array<uint8_t, 256>{}));

  // 2 and 3 lie past the count, and -1 is negative. For 2147483647 the .add offset of 256 ×
  // 2147483647 still fits the 64-bit arithmetic and lands past the file's end.
  for (int32_t n : {2, 3, -1, 2147483647}) {
    ConferenceInfo none = Read(bbs, n);
    EXPECT_EQ(none.number, n);
    EXPECT_FALSE(none.defined()) << n;
    EXPECT_EQ(none.mainRecord, (std::array<uint8_t, 548>{})) << n;
    EXPECT_EQ(none.addRecord, (std::array<uint8_t, 256>{})) << n;
    // A number with no record still gets a path: its zero field resolves to the work directory.
    EXPECT_EQ(none.messageBasePath, bbs.config().workDir) << n;
  }

  // With both files gone every read is zero, and reading never creates either file.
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
  // Lengths sit around half records: 2 + 2 × 548 + 274 gives 2.5 and 2 + 548 + 274 gives 1.5, both
  // rounded to 2. 273 bytes past one record stays below half, giving 1, and a bare header or an
  // empty file gives 0.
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

// A main conference file whose header gives its record length: records of
// that length, as long as they hold the fields used (59 bytes); 548 bytes
// otherwise.
TEST_F(ConferenceTest, RecordLengthFromTheHeader) {
  BbsTree bbs({.conferences = std::vector<ConferenceSpec>(2, {.name = "C"})});
  const BbsConfig config = bbs.config();
  // Record n of `length` bytes: the name at 0, the message base field at 27.
  auto file_of = [](int64_t length, int records) {
    // The header is little-endian, low byte first: 600 is stored as 0x58, 0x02.
    std::string bytes = {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
    for (int n = 0; n < records; ++n) {
      std::string record(static_cast<size_t>(length), 'x');
      // "CONF n" takes 6 bytes and 8 blanks pad it to the 14-byte name field; the base path at
      // offset 27 is blank-padded to 32 bytes.
      record.replace(0, 14, "CONF " + std::to_string(n) + std::string(14 - 5 - 1, ' '));
      record.replace(27, 32, "C:\\B\\BASE" + std::to_string(n) + std::string(32 - 10, ' '));
      bytes += record;
    }
    return bytes;
  };
  struct Case {
    int64_t headerLength;
    int64_t recordLength;  // what the file holds
    int records;
    int16_t count;
  };
  const Case cases[] = {
      {59, 59, 3, 3},    // the shortest that holds both fields
      {100, 100, 3, 3},  // (2 + 300 - 2) / 100
      {600, 600, 2, 2},  // longer than 548: the first 548 bytes are kept
      {58, 548, 2, 2},   // too short to hold the fields: 548
      {0, 548, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headerLength);
    std::string bytes = file_of(c.recordLength, c.records);
    // The header is then overwritten so it can disagree with the records actually written, as 58
    // and 0 do with 548-byte records.
    bytes[0] = static_cast<char>(c.headerLength & 0xFF);
    bytes[1] = static_cast<char>(c.headerLength >> 8);
    WriteHostFile(bbs.MainConferenceFile(), bytes);
    EXPECT_EQ(CountConferences(files_, config), c.count);
    // The last counted record must carry its own number, which proves the stride used for reading.
    ConferenceInfo last = Read(bbs, c.count - 1);
    EXPECT_EQ(last.name(), "CONF " + std::to_string(c.count - 1) + "        ");
    EXPECT_EQ(last.messageBasePath, "C:\\B\\BASE" + std::to_string(c.count - 1));
    EXPECT_FALSE(Read(bbs, c.count).defined());
    // Bytes 59 up to the kept length are the 'x' filler; past min(record length, 548) the array
    // stays zero.
    const size_t kept = static_cast<size_t>(std::min<int64_t>(c.recordLength, 548));
    EXPECT_EQ(std::string(last.mainRecord.begin() + 59, last.mainRecord.begin() + kept),
              std::string(kept - 59, 'x'));
    EXPECT_EQ(std::string(last.mainRecord.begin() + kept, last.mainRecord.end()),
              std::string(548 - kept, '\0'));
  }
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
    // Each case builds a one-conference tree, so ConferenceDisplayName sees only that case's name
    // and continuation.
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
  // SHORT is cut to 6 bytes, keeping its high number (3) but not the low one, which reads 0.
  testing::TruncateFile(bbs.MessageBaseFile(3), 6);
  // FULL holds three messages numbered from 5, so its head reads high 7 and low 5; EMPTY and NONE
  // read 0 to 0.
  for (Expected e : {Expected{0, 0, 0}, {1, 7, 5}, {2, 0, 0}, {3, 3, 0}}) {
    MessageNumberRange range = ReadMessageRange(files_, Read(bbs, e.conference));
    EXPECT_EQ(range.highMessageNumber, e.high) << e.conference;
    EXPECT_EQ(range.lowMessageNumber, e.low) << e.conference;
  }
  // Reading a missing base does not create it.
  EXPECT_FALSE(HostFileExists(bbs.MessageBaseFile(2)));
}

}  // namespace
}  // namespace quill
