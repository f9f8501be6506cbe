/*
 * Tests a fault-injecting file system that wraps a direct one. It counts each file and file-system
 * operation, and fails chosen calls with a chosen failure kind while the disk stays as it was
 * before the failed call. The fixture holds a temporary directory, the direct file system and the
 * wrapper over it. WriteThreeParts can drive either one, so a test can set up files through
 * direct_ without counting them. FailNth fails one numbered call, FailFrom fails that call and
 * every later one until ClearFaults, and ResetCounts sets the counts back to zero.
 */
#include "support/fault_file_system.h"

#include <gtest/gtest.h>

#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/file_results.h"

namespace quill {
namespace {

class FaultInjectionFileSystemTest : public ::testing::Test {
 protected:
  // Writes "ab", "cd" and "ef" in three writes; false at the first failure.
  bool WriteThreeParts(FileSystem& files) {
    // Opening with truncation empties the file, so every run starts from zero bytes. The run
    // counts as one kOpen, three kWrite (WriteAt, Append, WriteAt) and one kLength.
    std::unique_ptr<File> file = OpenedOrNull(files.Open(path_, OpenMode::kWriteTruncate));
    if (file == nullptr) return false;
    // && stops at the first failed write, so failing write k leaves only the k - 1 parts before it
    // on disk.
    return file->WriteAt(0, "ab", 2).ok() && file->Append("cd", 2).ok() &&
           file->WriteAt(4, "ef", 2).ok() && testing::Count(file->Length()) == 6;
  }

  TempDir dir_;
  // Needs dir_ declared above it, since members are initialised in declaration order; likewise
  // faults_ must follow direct_.
  std::string path_ = dir_.Join("OUT.TXT");
  DirectFileSystem direct_;
  FaultInjectionFileSystem faults_{direct_};
};

TEST_F(FaultInjectionFileSystemTest, CountsOperationsOfFilesAndFileSystem) {
  ASSERT_TRUE(WriteThreeParts(faults_));
  std::unique_ptr<File> file = OpenedOrNull(faults_.Open(path_, OpenMode::kReadWrite));
  ASSERT_NE(file, nullptr);
  char byte;
  EXPECT_EQ(testing::Count(file->ReadAt(5, &byte, 1)), 1);
  EXPECT_TRUE(file->Truncate(4).ok());
  EXPECT_TRUE(file->Sync().ok());
  EXPECT_TRUE(file->TryLockRange(0, 1));
  file->UnlockRange(0, 1);
  file.reset();
  EXPECT_TRUE(faults_.CheckWritable(path_).ok());
  EXPECT_TRUE(faults_.Examine(path_, Links::kFollow));
  EXPECT_TRUE(faults_.ExamineDirectory(path_));
  EXPECT_TRUE(faults_.Delete(path_).ok());

  // One open inside WriteThreeParts and one here.
  EXPECT_EQ(faults_.Count(FileOperation::kOpen), 2);
  EXPECT_EQ(faults_.Count(FileOperation::kWrite), 3);
  EXPECT_EQ(faults_.Count(FileOperation::kLength), 1);
  EXPECT_EQ(faults_.Count(FileOperation::kRead), 1);
  EXPECT_EQ(faults_.Count(FileOperation::kTruncate), 1);
  EXPECT_EQ(faults_.Count(FileOperation::kSync), 1);
  // TryLockRange counts once as kLock; UnlockRange adds no kLock count.
  EXPECT_EQ(faults_.Count(FileOperation::kLock), 1);
  EXPECT_EQ(faults_.Count(FileOperation::kDelete), 1);
  // CheckWritable, Examine and ExamineDirectory each count as kExamine.
  EXPECT_EQ(faults_.Count(FileOperation::kExamine), 3);
  faults_.ResetCounts();
  EXPECT_EQ(faults_.Count(FileOperation::kOpen), 0);
}

// The looks at the host before a file is touched fail as the host would
// fail them, concerning the path asked about.
TEST_F(FaultInjectionFileSystemTest, LooksAtTheHostFailToo) {
  // Written through direct_ so no kExamine or kWrite is counted before the fault is set.
  ASSERT_TRUE(WriteThreeParts(direct_));
  // From call 1 on, all three looks below fail until ClearFaults.
  faults_.FailFrom(FileOperation::kExamine, 1, FailureKind::kAccess);
  const Result<FileFacts> examined = faults_.Examine(path_, Links::kNoFollow);
  EXPECT_EQ(examined.status().kind(), FailureKind::kAccess);
  EXPECT_EQ(examined.status().path(), path_);
  EXPECT_EQ(faults_.ExamineDirectory(path_).status().kind(), FailureKind::kAccess);
  EXPECT_EQ(faults_.CheckWritable(path_).kind(), FailureKind::kAccess);
  faults_.ClearFaults();
  EXPECT_EQ(faults_.Examine(path_, Links::kFollow)->type, FileType::kRegular);
}

TEST_F(FaultInjectionFileSystemTest, EachCountedWriteFailsInTurnAndWritesNothing) {
  ASSERT_TRUE(WriteThreeParts(faults_));
  // Taken from a counted run (3 writes), so the loop fails each write in turn.
  const int64_t writes = faults_.Count(FileOperation::kWrite);
  const std::string expected[] = {"", "ab", "abcd"};
  for (int64_t k = 1; k <= writes; ++k) {
    // A fresh wrapper per round starts its counts at zero, so k counts from this run's first
    // write.
    FaultInjectionFileSystem faults(direct_);
    faults.FailNth(FileOperation::kWrite, k, FailureKind::kNoSpace);
    EXPECT_FALSE(WriteThreeParts(faults)) << k;
    // For example k = 2 fails the Append after "ab" went to disk, so the file holds "ab".
    EXPECT_EQ(ReadHostFile(path_), expected[k - 1]) << k;
  }
}

TEST_F(FaultInjectionFileSystemTest, FailNthFailsOnceFailFromFailsOnward) {
  WriteHostFile(path_, "abc");
  std::unique_ptr<File> file = OpenedOrNull(faults_.Open(path_, OpenMode::kRead));
  ASSERT_NE(file, nullptr);
  char buffer[3];
  // No read was counted before, so the next read is call 1 and the one after is the failing call
  // 2.
  faults_.FailNth(FileOperation::kRead, 2, FailureKind::kIo);
  EXPECT_EQ(testing::Count(file->ReadAt(0, buffer, 3)), 3);
  EXPECT_EQ(testing::Count(file->ReadAt(0, buffer, 3)), -1);
  EXPECT_EQ(testing::Count(file->ReadAt(0, buffer, 3)), 3);

  // Its length count is still 0, so every Length from here on fails until ClearFaults.
  faults_.FailFrom(FileOperation::kLength, 1, FailureKind::kIo);
  EXPECT_EQ(testing::Count(file->Length()), -1);
  EXPECT_EQ(testing::Count(file->Length()), -1);
  faults_.ClearFaults();
  EXPECT_EQ(testing::Count(file->Length()), 3);
}

TEST_F(FaultInjectionFileSystemTest, FailedOpenAndDeleteLeaveTheDiskAlone) {
  faults_.FailNth(FileOperation::kOpen, 1, FailureKind::kNoSpace);
  // The open fails before it reaches the disk, so the truncating open creates no file.
  EXPECT_EQ(faults_.Open(path_, OpenMode::kWriteTruncate).status().kind(), FailureKind::kNoSpace);
  EXPECT_FALSE(HostFileExists(path_));

  WriteHostFile(path_, "keep");
  faults_.FailNth(FileOperation::kDelete, 1, FailureKind::kIo);
  EXPECT_EQ(faults_.Delete(path_).kind(), FailureKind::kIo);
  EXPECT_EQ(ReadHostFile(path_), "keep");
  // A failure of the wrapped file system comes through with its own error.
  EXPECT_EQ(faults_.Open(dir_.Join("MISSING"), OpenMode::kRead).status().kind(),
            FailureKind::kNotFound);
}

}  // namespace
}  // namespace quill
