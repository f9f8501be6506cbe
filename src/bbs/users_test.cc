#include "bbs/users.h"

#include <gtest/gtest.h>

#include "sample/bbs_tree.h"
#include "support/direct_file_system.h"
#include "support/fault_file_system.h"
#include "support/file_edit.h"

namespace quill {
namespace {

using std::string_literals::operator""s;

class FindUserTest : public ::testing::Test {
 protected:
  int32_t Find(const BbsTree& bbs, std::string_view name) {
    return FindUser(files_, bbs.config(), name);
  }
  DirectFileSystem files_;
};

TEST(UserIndexFileNameTest, ChosenByTheFirstCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "pcbndx.a"},    {"1ST", "pcbndx.a"},  {" X", "pcbndx.a"},    {"ADAM", "pcbndx.a"},
      {"BOB", "pcbndx.B"}, {"MARY", "pcbndx.M"}, {"YVES", "pcbndx.Y"},  {"ZOE", "pcbndx.z"},
      {"_X", "pcbndx.z"},  {"mary", "pcbndx.z"}, {"\x80X", "pcbndx.z"}, {"@", "pcbndx.a"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(UserIndexFileName(name), file) << name;
}

TEST_F(FindUserTest, AllAndSysopNeedNoFile) {
  BbsConfig config;
  config.userIndexDir = "/nonexistent/";
  FaultInjectionFileSystem counting(files_);
  EXPECT_EQ(FindUser(counting, config, "ALL"), -1);
  EXPECT_EQ(FindUser(counting, config, "SYSOP"), 1);
  EXPECT_EQ(counting.Count(FileOperation::kOpen), 0);
  EXPECT_EQ(FindUser(counting, config, "Sysop"), 0);  // exact case only
}

TEST_F(FindUserTest, TheWholeNameFieldMatches) {
  // RED and RED FOX in both orders: each name finds its own entry.
  for (bool red_first : {true, false}) {
    std::vector<IndexEntrySpec> entries = {{2, "ROSE"}, {5, "RED FOX"}, {7, "Mary Smith"}};
    entries.insert(entries.begin() + (red_first ? 1 : 2), {9, "RED"});
    BbsTree bbs({.userIndex = entries});
    SCOPED_TRACE(red_first);
    EXPECT_EQ(Find(bbs, "RED FOX"), 5);
    EXPECT_EQ(Find(bbs, "RED"), 9);
    EXPECT_EQ(Find(bbs, "RED F"), 0);
    EXPECT_EQ(Find(bbs, "R"), 0);
    EXPECT_EQ(Find(bbs, "REDX"), 0);
    EXPECT_EQ(Find(bbs, "MARY SMITH"), 7);   // entries compare without case
    EXPECT_EQ(Find(bbs, "MARY SMITH "), 7);  // the entry's blank padding
    EXPECT_EQ(Find(bbs, "MARY SMITHS"), 0);
  }
  // Only blanks follow the name: a field "RED" ended by a 0x00 byte and
  // other bytes is not the name RED.
  BbsTree bbs({.userIndex = std::vector<IndexEntrySpec>{{4, "RED\0FOX"s}, {6, "RED"}}});
  EXPECT_EQ(Find(bbs, "RED"), 6);
}

TEST_F(FindUserTest, RecordNumbersAreUnsigned) {
  // 0x9C40 and 0xFFFF: 40,000 and 65,535, not negative numbers.
  BbsTree bbs({.userIndex = std::vector<IndexEntrySpec>{{40000, "BIG"}, {65535, "BIGGEST"}}});
  EXPECT_EQ(testing::ReadBytes(bbs.UserIndexFile("pcbndx.B"), 0, 2), "\x40\x9C"s);
  EXPECT_EQ(Find(bbs, "BIG"), 40000);
  EXPECT_EQ(Find(bbs, "BIGGEST"), 65535);
}

TEST_F(FindUserTest, NamesOutsideTheLettersBToY) {
  BbsTree bbs({.userIndex = std::vector<IndexEntrySpec>{
                   {3, "1ST USER"}, {4, " BLANK"}, {6, "_UNDER"}, {8, "ZED"}}});
  EXPECT_EQ(testing::FileLength(bbs.UserIndexFile("pcbndx.a")), 54);
  EXPECT_EQ(testing::FileLength(bbs.UserIndexFile("pcbndx.z")), 54);
  EXPECT_EQ(Find(bbs, "1ST USER"), 3);
  EXPECT_EQ(Find(bbs, " BLANK"), 4);
  EXPECT_EQ(Find(bbs, "_UNDER"), 6);
  EXPECT_EQ(Find(bbs, "ZED"), 8);
  EXPECT_EQ(Find(bbs, ""), 0);  // the empty name is a field of blanks: no entry holds it
}

TEST_F(FindUserTest, EmptyOrMissingIndexGivesZero) {
  BbsTree bbs({.userIndex = std::vector<IndexEntrySpec>{{5, "MARY"}}});
  EXPECT_EQ(Find(bbs, ""), 0);  // pcbndx.a is empty
  testing::RemoveFile(bbs.UserIndexFile("pcbndx.M"));
  EXPECT_EQ(Find(bbs, "MARY"), 0);
  EXPECT_FALSE(HostFileExists(bbs.UserIndexFile("pcbndx.M")));
  EXPECT_FALSE(HostFileExists(bbs.UserIndexFile("pcbndx.m")));
}

TEST_F(FindUserTest, IndexFileFoundInTheOtherCaseOfItsLetter) {
  BbsTree bbs({.userIndex = std::vector<IndexEntrySpec>{{5, "MARY"}, {6, "ANN"}}});
  testing::RenameFile(bbs.UserIndexFile("pcbndx.M"), bbs.UserIndexFile("pcbndx.m"));
  testing::RenameFile(bbs.UserIndexFile("pcbndx.a"), bbs.UserIndexFile("pcbndx.A"));
  EXPECT_EQ(Find(bbs, "MARY"), 5);
  EXPECT_EQ(Find(bbs, "ANN"), 6);
}

TEST_F(FindUserTest, NameLongerThanTheFieldNeverMatches) {
  const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
  // The next entry opens with the record number 90, the byte "Z": a
  // comparison that ran on past the name field would match.
  BbsTree bbs({.userIndex = std::vector<IndexEntrySpec>{{4, full}, {90, "AZZ"}}});
  EXPECT_EQ(Find(bbs, full), 4);
  EXPECT_EQ(Find(bbs, full + "Z"), 0);
}

TEST_F(FindUserTest, EntriesCutShortByTheFileEnd) {
  BbsTree bbs({.userIndex = std::vector<IndexEntrySpec>{{2, "ROSE"}, {3, "RED"}}});
  // 41 bytes: the second entry counts (41 / 27 rounds to 2) but holds only
  // 12 bytes of its name field, so it holds no whole name.
  EXPECT_EQ(Find(bbs, "RED"), 3);
  testing::TruncateFile(bbs.UserIndexFile("pcbndx.R"), 41);
  EXPECT_EQ(Find(bbs, "ROSE"), 2);
  EXPECT_EQ(Find(bbs, "RED"), 0);
}

TEST_F(FindUserTest, LargeIndexSearchedThroughWindows) {
  std::vector<IndexEntrySpec> entries;
  for (uint16_t i = 1; i <= 5000; ++i) entries.push_back({i, "M" + std::to_string(100000 + i)});
  BbsTree bbs({.userIndex = entries});
  FaultInjectionFileSystem counting(files_);
  EXPECT_EQ(FindUser(counting, bbs.config(), "M104999"), 4999);
  EXPECT_LE(counting.Count(FileOperation::kRead), 3);
  EXPECT_EQ(Find(bbs, "M100001"), 1);
  EXPECT_EQ(Find(bbs, "M102048"), 2048);
  EXPECT_EQ(Find(bbs, "M102049"), 2049);
  EXPECT_EQ(Find(bbs, "M105001"), 0);
}

TEST(ReadSysopNameTest, NameOfTheFirstRecord) {
  DirectFileSystem files;
  const std::pair<std::string, std::string> cases[] = {
      {"Main Sysop", "MAIN SYSOP"},
      {"THE SYSOP\0XYZ"s, "THE SYSOP"},
      {"THE SYSOP  \0XYZ"s, "THE SYSOP"},
      {"", ""},
  };
  for (const auto& [stored, name] : cases) {
    BbsTree bbs({.users = {{.name = stored}, {.name = "SECOND"}}});
    EXPECT_EQ(ReadSysopName(files, bbs.config()), name) << stored;
  }
}

TEST(ReadSysopNameTest, MissingOrShortUsersFileGivesEmptyName) {
  DirectFileSystem files;
  BbsTree bbs({.users = {{.name = "THE SYSOP"}}});
  testing::TruncateFile(bbs.UsersFile(), 399);
  EXPECT_EQ(ReadSysopName(files, bbs.config()), "");
  testing::RemoveFile(bbs.UsersFile());
  EXPECT_EQ(ReadSysopName(files, bbs.config()), "");
  EXPECT_FALSE(HostFileExists(bbs.UsersFile()));
}

}  // namespace
}  // namespace quill
