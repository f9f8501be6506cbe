/*
 * Tests the stem of the stored name, the ATTACH description and the stored copy. The tests run
 * against real files in a temporary directory and use a fault-injecting file system for write and
 * sync failures. Each test uploads a source under UP/ and sets up the taken names it needs in
 * ATTACH/. It then calls MakeAttachmentDescription or StoreAttachment and checks both the returned
 * plan and the files left on disk.
 */
#include "import/attachments.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/fault_file_system.h"

namespace quill {
namespace {

class AttachmentsTest : public ::testing::Test {
 protected:
  // Writes the bytes under UP/ and returns that path, which the functions under test receive as
  // the attached file.
  std::string Upload(const std::string& name, const std::string& bytes) {
    WriteHostFile(dir_.Join("UP/" + name), bytes);
    return dir_.Join("UP/" + name);
  }
  std::string AttachDir() const { return dir_.Join("ATTACH/"); }

  TempDir dir_;
  DirectFileSystem files_;
};

// "quarterly report.txt" keeps eight characters, giving QUARTERL. Blanks, "+", control bytes and
// "[" become "_", while every allowed punctuation mark passes and letters are upper-cased. A
// leading "." leaves an empty stem, which becomes "_".
TEST_F(AttachmentsTest, StemIsADosNameFromTheShortNameUpToItsFirstDot) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\UP\\Report.zip", "REPORT"},  {"a.b.c", "A"},
      {"C:\\UP\\README", "README"},      {"/up/quarterly report.txt", "QUARTERL"},
      {"my file+name.txt", "MY_FILE_"},  {"{~a}!#$%&'()-@^_`.x", "{~A}!#$%"},
      {"\x01\x1B[2J\x7F.zip", "___2J_"}, {".profile", "_"},
  };
  for (const auto& [name, stem] : cases) EXPECT_EQ(AttachmentStem(name), stem) << name;
}

TEST_F(AttachmentsTest, LongNameWithControlBytesIsStoredUnderItsDosNameAndCutInTheDescription) {
  // Builds a 200-character name: "ab", three control bytes, "cd", padding x up to 196, then
  // ".zip".
  std::string name = "ab\x01\x02\tcd";
  while (name.size() < 196) name += 'x';
  name += ".zip";
  ASSERT_EQ(name.size(), 200u);
  AttachmentPlan plan = MakeAttachmentDescription(files_, Upload(name, "12345"), AttachDir());
  ASSERT_EQ(plan.problem, AttachmentProblem::kNone);
  // The stem is the first eight characters with the three control bytes made "_": AB___CDX. The
  // description keeps the 17-character tail and 43 characters of the name.
  EXPECT_EQ(plan.storedPath, AttachDir() + "AB___CDX.000");
  // The stored name stays whole at the end of the 60 characters.
  const std::string tail = " (5) AB___CDX.000";
  // The own name as the BBS sees what was typed: letters in upper case.
  EXPECT_EQ(plan.description, "AB\x01\x02\tCD" + std::string(60 - tail.size() - 7, 'X') + tail);
  // A file under another stem leaves the number at 000, so the store must choose the same name and
  // description the plan did.
  WriteHostFile(AttachDir() + "OTHER.000", "");
  AttachmentPlan stored = StoreAttachment(files_, Upload(name, "12345"), AttachDir());
  ASSERT_EQ(stored.problem, AttachmentProblem::kNone);
  EXPECT_EQ(stored.storedPath, plan.storedPath);
  EXPECT_EQ(stored.description, plan.description);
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
  // Taken names fill up from 000, so with 000 and 001 taken the next free name is 002. The Minutes
  // name is cut to 60 - 17 = 43 characters, ending at "USER ", and the trailing blank is then
  // dropped.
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
    // Each case gets its own directory so names taken by one case cannot shift another's number.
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

// A name that anything holds is taken: an empty file, and a symbolic link
// wherever it points. The link's target is never written.
TEST_F(AttachmentsTest, AnEmptyFileOrALinkKeepsItsName) {
  std::string file = Upload("NOTES.TXT", "abc");
  WriteHostFile(AttachDir() + "NOTES.000", "");
  WriteHostFile(dir_.Join("outside"), "KEEP");
  std::filesystem::create_symlink(dir_.Join("outside"), AttachDir() + "NOTES.001");
  std::filesystem::create_symlink(dir_.Join("nowhere"), AttachDir() + "NOTES.002");
  // The empty NOTES.000 and the link NOTES.001 open, so they are taken. The dangling NOTES.002
  // reads as not found, so the plan picks it. The exclusive create meets the link itself at 002
  // and moves on to 003.
  EXPECT_EQ(MakeAttachmentDescription(files_, file, AttachDir()).storedPath,
            AttachDir() + "NOTES.002");
  AttachmentPlan stored = StoreAttachment(files_, file, AttachDir());
  ASSERT_EQ(stored.problem, AttachmentProblem::kNone);
  EXPECT_EQ(stored.storedPath, AttachDir() + "NOTES.003");
  EXPECT_EQ(stored.description, "NOTES.TXT (3) NOTES.003");
  EXPECT_EQ(ReadHostFile(AttachDir() + "NOTES.003"), "abc");
  EXPECT_EQ(ReadHostFile(AttachDir() + "NOTES.000"), "");
  // Neither link target is written or created.
  EXPECT_EQ(ReadHostFile(dir_.Join("outside")), "KEEP");
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("nowhere")));
}

TEST_F(AttachmentsTest, DirectoryWithoutTrailingSeparatorGetsOne) {
  std::string file = Upload("NOTES.TXT", "abc");
  // A directory given without a separator gets a backslash before the stored name.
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
  // Fills FULL.000 to FULL.999, so the search finds no free name.
  for (int n = 0; n < 1000; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "FULL.%03d", n);
    WriteHostFile(AttachDir() + name, "x");
  }
  EXPECT_EQ(MakeAttachmentDescription(files_, file, AttachDir()).problem,
            AttachmentProblem::kNoFreeName);
}

TEST_F(AttachmentsTest, StoreCopiesTheWholeFile) {
  // 200000 bytes take three full 64 KiB reads and a partial one (3 x 65536 + 3392) before the read
  // that returns 0.
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  std::string file = Upload("BIG.BIN", bytes);
  // StoreAttachment creates no directory, so the test makes it here.
  std::filesystem::create_directory(AttachDir());
  AttachmentPlan stored = StoreAttachment(files_, file, AttachDir());
  ASSERT_EQ(stored.problem, AttachmentProblem::kNone);
  EXPECT_EQ(stored.description, "BIG.BIN (200000) BIG.000");
  EXPECT_EQ(ReadHostFile(AttachDir() + "BIG.000"), bytes);
}

TEST_F(AttachmentsTest, FailedStoreLeavesNoFile) {
  EXPECT_EQ(StoreAttachment(files_, dir_.Join("UP/NONE.BIN"), AttachDir()).problem,
            AttachmentProblem::kUnreadable);
  std::string file = Upload("A.BIN", "abc");
  // A missing directory fails the create with kNotFound rather than kExists, so no further number
  // is tried.
  AttachmentPlan nowhere = StoreAttachment(files_, file, dir_.Join("NO/SUCH/DIR"));
  EXPECT_EQ(nowhere.problem, AttachmentProblem::kNotStored);
  EXPECT_EQ(nowhere.failure.kind(), FailureKind::kNotFound);
  // A copy that cannot be written, or forced to the disk, counts as failed.
  WriteHostFile(AttachDir() + "OTHER.000", "x");
  // Each run fails the first write or the first sync, both on A.000. The failure must carry that
  // path, and the partial copy must be gone.
  for (FileOperation operation : {FileOperation::kWrite, FileOperation::kSync}) {
    FaultInjectionFileSystem faulty(files_);
    faulty.FailNth(operation, 1, FailureKind::kIo);
    AttachmentPlan failed = StoreAttachment(faulty, file, AttachDir());
    EXPECT_EQ(failed.problem, AttachmentProblem::kNotStored);
    EXPECT_EQ(failed.failure.path(), AttachDir() + "A.000");
    // A count of 1 shows the store stopped at the failure instead of trying another name.
    EXPECT_EQ(faulty.Count(operation), 1);
    EXPECT_FALSE(HostFileExists(AttachDir() + "A.000"));
  }
}

}  // namespace
}  // namespace quill
