/*
 * Checks CrashFileSystem by making five changes, four to one file and a delete of another, under
 * every surviving budget from 0 to 5, and comparing the files with the state after exactly that
 * many changes.
 */
#include "support/crash_file_system.h"

#include <gtest/gtest.h>

#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/file_results.h"

namespace quill {
namespace {

TEST(CrashFileSystemTest, ChangesAfterTheSurvivingOnesAreDroppedAsIfDone) {
  TempDir dir;
  const std::string path = dir.Join("MSGS");
  const std::string other = dir.Join("MSGS.idx");
  DirectFileSystem direct;
  // Budgets 0 through 5 cover a stop before each of the five changes and a run where all survive.
  for (int64_t surviving = 0; surviving <= 5; ++surviving) {
    WriteHostFile(path, "0123456789");
    WriteHostFile(other, "index");
    // The files are rewritten and a new CrashFileSystem made each round, so the count starts at 0.
    CrashFileSystem files(direct, surviving);
    std::unique_ptr<File> file = OpenedOrNull(files.Open(path, OpenMode::kReadWrite));
    ASSERT_NE(file, nullptr);
    // Five changes, each reported as done.
    EXPECT_TRUE(file->WriteAt(0, "ab", 2).ok());
    EXPECT_TRUE(file->Append("cd", 2).ok());
    EXPECT_TRUE(file->Truncate(8).ok());
    EXPECT_TRUE(file->WriteAt(2, "ef", 2).ok());
    EXPECT_TRUE(files.Delete(other).ok());
    EXPECT_EQ(files.changes(), 5);
    // Indexed by the budget: with 3, the write, append and truncate survive, giving "ab234567";
    // the last two entries match because the fifth change is the delete of the other file.
    const std::string states[] = {"0123456789", "ab23456789", "ab23456789cd",
                                  "ab234567",   "abef4567",   "abef4567"};
    EXPECT_EQ(ReadHostFile(path), states[surviving]) << surviving;
    EXPECT_EQ(HostFileExists(other), surviving < 5) << surviving;
  }
}

}  // namespace
}  // namespace quill
