#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <sstream>

#include "sample/host_files.h"
#include "support/host_doubles.h"

namespace quill {
namespace {

FakeEnvironment WithDriveC(const std::string& directory) {
  FakeEnvironment environment;
  environment.variables["QUILLPCB_DRIVE_C"] = directory;
  return environment;
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  PosixFileSystemTest() { WriteHostFile(tree_.Join("c/Pcb/Users"), "users"); }

  TempDir tree_;
  FakeEnvironment environment_ = WithDriveC(tree_.Join("c"));
  std::ostringstream errors_;
  PosixFileSystem files_{environment_, errors_};
};

TEST_F(PosixFileSystemTest, OpensExistingFilesWhateverTheirCaseAndCreatesNewOnesAsGiven) {
  std::unique_ptr<File> users = files_.Open("c:\\pcb\\USERS", OpenMode::kRead);
  ASSERT_NE(users, nullptr);
  char buffer[5];
  EXPECT_EQ(users->ReadAt(0, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "users");

  std::unique_ptr<File> created = files_.Open("C:/PCB/New.TXT", OpenMode::kWriteTruncate);
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->Append("x", 1));
  EXPECT_EQ(ReadHostFile(tree_.Join("c/Pcb/New.TXT")), "x");

  EXPECT_EQ(files_.HostPath("C:\\PCB\\NEW.txt"), tree_.Join("c/Pcb/New.TXT"));
  EXPECT_TRUE(files_.Delete("C:\\PCB\\NEW.txt"));
  EXPECT_FALSE(HostFileExists(tree_.Join("c/Pcb/New.TXT")));
  EXPECT_FALSE(files_.Delete("C:\\PCB\\NEW.txt"));
  EXPECT_EQ(files_.LastError(), FileError::kNotFound);
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(PosixFileSystemTest, UnmappedDriveFailsEveryCallAndIsReportedOncePerDrive) {
  EXPECT_EQ(files_.Open("D:\\PCB\\USERS", OpenMode::kRead), nullptr);
  EXPECT_EQ(files_.LastError(), FileError::kUnmappedDrive);
  EXPECT_EQ(files_.Open("d:/PCB/NEW", OpenMode::kWriteTruncate), nullptr);
  EXPECT_FALSE(files_.HostPath("D:\\X").has_value());
  EXPECT_FALSE(files_.ModificationTime("D:\\X").has_value());
  EXPECT_FALSE(files_.Delete("D:\\X"));
  EXPECT_EQ(files_.LastError(), FileError::kUnmappedDrive);
  EXPECT_EQ(errors_.str(),
            "quillpcb: drive D: is not mapped to a host directory; set QUILLPCB_DRIVE_D\n");

  EXPECT_EQ(files_.Open("E:\\X", OpenMode::kRead), nullptr);
  EXPECT_EQ(errors_.str(),
            "quillpcb: drive D: is not mapped to a host directory; set QUILLPCB_DRIVE_D\n"
            "quillpcb: drive E: is not mapped to a host directory; set QUILLPCB_DRIVE_E\n");
}

TEST_F(PosixFileSystemTest, ModificationTimeIsLocalTime) {
  struct tm local = {};
  local.tm_year = 2023 - 1900;
  local.tm_mon = 6;  // July
  local.tm_mday = 4;
  local.tm_hour = 21;
  local.tm_min = 7;
  local.tm_isdst = -1;
  struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, tree_.Join("c/Pcb/Users").c_str(), times, 0), 0);

  std::optional<FileTime> time = files_.ModificationTime("C:\\PCB\\USERS");
  ASSERT_TRUE(time.has_value());
  EXPECT_EQ(time->year, 2023);
  EXPECT_EQ(time->month, 7);
  EXPECT_EQ(time->day, 4);
  EXPECT_EQ(time->hour, 21);
  EXPECT_EQ(time->minute, 7);
  EXPECT_FALSE(files_.ModificationTime("C:\\PCB\\MISSING").has_value());
  EXPECT_EQ(files_.LastError(), FileError::kNotFound);
}

}  // namespace
}  // namespace quill
