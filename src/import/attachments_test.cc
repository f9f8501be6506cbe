#include "import/attachments.h"

#include <gtest/gtest.h>

#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/fault_file_system.h"

namespace quill {
namespace {

class AttachmentsTest : public ::testing::Test {
 protected:
  std::string Upload(const std::string& name, const std::string& bytes) {
    WriteHostFile(dir_.Join("UP/" + name), bytes);
    return dir_.Join("UP/" + name);
  }
  std::string AttachDir() const { return dir_.Join("ATTACH/"); }

  TempDir dir_;
  DirectFileSystem files_;
};

TEST_F(AttachmentsTest, StemIsADosNameFromTheShortNameUpToItsFirstDot) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\UP\\Report.zip", "REPORT"},
      {"a.b.c", "A"},
      {"C:\\UP\\README", "README"},
      {"/up/quarterly report.txt", "QUARTERL"},
      {"my file+name.txt", "MY_FILE_"},
      {"{~a}!#$%&'()-@^_`.x", "{~A}!#$%"},
      {"\x01\x1B[2J\x7F.zip", "___2J_"},
      {".profile", "_"},
  };
  for (const auto& [name, stem] : cases) EXPECT_EQ(AttachmentStem(name), stem) << name;
}

TEST_F(AttachmentsTest, LongNameWithControlBytesIsStoredUnderItsDosNameAndCutInTheDescription) {
  std::string name = "ab\x01\x02\tcd";
  while (name.size() < 196) name += 'x';
  name += ".zip";
  ASSERT_EQ(name.size(), 200u);
  AttachmentPlan plan = MakeAttachmentDescription(files_, Upload(name, "12345"), AttachDir());
  ASSERT_EQ(plan.problem, AttachmentProblem::kNone);
  EXPECT_EQ(plan.storedPath, AttachDir() + "AB___CDX.000");
  // The stored name stays whole at the end of the 60 characters.
  const std::string tail = " (5) AB___CDX.000";
  // The own name as the BBS sees what was typed: letters in upper case.
  EXPECT_EQ(plan.description, "AB\x01\x02\tCD" + std::string(60 - tail.size() - 7, 'X') + tail);
  WriteHostFile(AttachDir() + "OTHER.000", "");
  ASSERT_TRUE(CopyAttachment(files_, Upload(name, "12345"), plan.storedPath));
  EXPECT_EQ(ReadHostFile(AttachDir() + "AB___CDX.000"), "12345");
}

TEST_F(AttachmentsTest, DescriptionNamesFileSizeAndFirstFreeStoredName) {
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> taken;  // stored names with content already there
    std::string description;
    std::string storedName;
  };
  const Case cases[] = {
      {"README", "read me", {}, "README (7) README.000", "README.000"},
      {"README", "read me", {"README.000", "README.001"}, "README (7) README.002", "README.002"},
      {"a.b.c", std::string(1234, 'x'), {}, "A.B.C (1234) A.000", "A.000"},
      {"Report.zip",
       std::string(980, 'z'),
       {"REPORT.000"},
       "REPORT.ZIP (980) REPORT.001",
       "REPORT.001"},
      // A UTF-8 name is described in code page 437 and stored under a DOS name.
      {"na\xC3\xAFve notes.txt", "n", {}, "NA\x8BVE NOTES.TXT (1) NA_VE_NO.000", "NA_VE_NO.000"},
      // Cut to the 43 characters beside " (3) MINUTES_.000", the name ends at a
      // blank: one blank stands before the size.
      {"Minutes of the January meeting of the user group.txt",
       "abc",
       {},
       "MINUTES OF THE JANUARY MEETING OF THE USER (3) MINUTES_.000",
       "MINUTES_.000"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string attachDir = dir.Join("ATTACH/");
    WriteHostFile(dir.Join("UP/" + c.name), c.bytes);
    for (const std::string& taken : c.taken) WriteHostFile(attachDir + taken, "old");
    AttachmentPlan plan = MakeAttachmentDescription(files_, dir.Join("UP/" + c.name), attachDir);
    EXPECT_EQ(plan.problem, AttachmentProblem::kNone) << c.name;
    EXPECT_EQ(plan.description, c.description) << c.name;
    EXPECT_EQ(plan.storedPath, attachDir + c.storedName) << c.name;
  }
}

TEST_F(AttachmentsTest, AnEmptyStoredFileCountsAsFree) {
  std::string file = Upload("NOTES.TXT", "abc");
  WriteHostFile(AttachDir() + "NOTES.000", "");
  EXPECT_EQ(MakeAttachmentDescription(files_, file, AttachDir()).storedPath,
            AttachDir() + "NOTES.000");
}

TEST_F(AttachmentsTest, DirectoryWithoutTrailingSeparatorGetsOne) {
  std::string file = Upload("NOTES.TXT", "abc");
  EXPECT_EQ(MakeAttachmentDescription(files_, file, dir_.Join("ATTACH")).storedPath,
            dir_.Join("ATTACH") + "\\NOTES.000");
}

TEST_F(AttachmentsTest, MissingOrEmptyFileIsUnreadable) {
  std::string empty = Upload("EMPTY.TXT", "");
  EXPECT_EQ(MakeAttachmentDescription(files_, empty, AttachDir()).problem,
            AttachmentProblem::kUnreadable);
  EXPECT_EQ(MakeAttachmentDescription(files_, dir_.Join("UP/NONE.TXT"), AttachDir()).problem,
            AttachmentProblem::kUnreadable);
}

TEST_F(AttachmentsTest, AllThousandNamesTakenIsReported) {
  std::string file = Upload("FULL.TXT", "abc");
  for (int n = 0; n < 1000; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "FULL.%03d", n);
    WriteHostFile(AttachDir() + name, "x");
  }
  EXPECT_EQ(MakeAttachmentDescription(files_, file, AttachDir()).problem,
            AttachmentProblem::kNoFreeName);
}

TEST_F(AttachmentsTest, CopyWritesTheWholeFile) {
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  std::string file = Upload("BIG.BIN", bytes);
  WriteHostFile(AttachDir() + "BIG.000", "");
  ASSERT_TRUE(CopyAttachment(files_, file, AttachDir() + "BIG.000"));
  EXPECT_EQ(ReadHostFile(AttachDir() + "BIG.000"), bytes);
}

TEST_F(AttachmentsTest, FailedCopyLeavesNoFile) {
  EXPECT_FALSE(CopyAttachment(files_, dir_.Join("UP/NONE.BIN"), AttachDir() + "NONE.000"));
  EXPECT_FALSE(HostFileExists(AttachDir() + "NONE.000"));
  std::string file = Upload("A.BIN", "abc");
  EXPECT_FALSE(CopyAttachment(files_, file, dir_.Join("NO/SUCH/DIR/A.000")));
  // A copy that cannot be forced to the disk counts as failed.
  WriteHostFile(AttachDir() + "OTHER.000", "x");
  FaultInjectionFileSystem faulty(files_);
  faulty.FailNth(FileOperation::kSync, 1, FileError::kIo);
  EXPECT_FALSE(CopyAttachment(faulty, file, AttachDir() + "A.000"));
  EXPECT_EQ(faulty.Count(FileOperation::kSync), 1);
  EXPECT_FALSE(HostFileExists(AttachDir() + "A.000"));
}

}  // namespace
}  // namespace quill
