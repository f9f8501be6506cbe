#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <sstream>

#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/file_results.h"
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
  PosixFileSystem files_{environment_};
};

TEST_F(PosixFileSystemTest, OpensExistingFilesWhateverTheirCaseAndCreatesNewOnesAsGiven) {
  Result<std::unique_ptr<File>> users = files_.Open("c:\\pcb\\USERS", OpenMode::kRead);
  ASSERT_TRUE(users);
  char buffer[5];
  EXPECT_EQ(testing::Count((*users)->ReadAt(0, buffer, sizeof buffer)), 5);
  EXPECT_EQ(std::string(buffer, 5), "users");

  Result<std::unique_ptr<File>> created = files_.Open("C:/PCB/New.TXT", OpenMode::kWriteTruncate);
  ASSERT_TRUE(created);
  EXPECT_TRUE((*created)->Append("x", 1).ok());
  EXPECT_EQ(ReadHostFile(tree_.Join("c/Pcb/New.TXT")), "x");

  EXPECT_EQ(*files_.HostPath("C:\\PCB\\NEW.txt"), tree_.Join("c/Pcb/New.TXT"));
  EXPECT_TRUE(files_.Delete("C:\\PCB\\NEW.txt").ok());
  EXPECT_FALSE(HostFileExists(tree_.Join("c/Pcb/New.TXT")));
  const Status deleted_again = files_.Delete("C:\\PCB\\NEW.txt");
  EXPECT_FALSE(deleted_again.ok());
  EXPECT_EQ(deleted_again.kind(), FailureKind::kNotFound);
  EXPECT_EQ(files_.UnmappedDrives(), "");
}

TEST_F(PosixFileSystemTest, UnmappedDriveFailsEveryCallAndIsRememberedOncePerDrive) {
  EXPECT_EQ(files_.Open("D:\\PCB\\USERS", OpenMode::kRead).status().kind(),
            FailureKind::kUnmappedDrive);
  EXPECT_EQ(files_.Open("d:/PCB/NEW", OpenMode::kWriteTruncate).status().kind(),
            FailureKind::kUnmappedDrive);
  EXPECT_EQ(files_.HostPath("D:\\X").status().kind(), FailureKind::kUnmappedDrive);
  EXPECT_EQ(files_.ModificationTime("D:\\X").status().kind(), FailureKind::kUnmappedDrive);
  EXPECT_EQ(files_.Delete("D:\\X").kind(), FailureKind::kUnmappedDrive);
  EXPECT_EQ(files_.UnmappedDrives(), "D");

  EXPECT_FALSE(files_.Open("E:\\X", OpenMode::kRead));
  EXPECT_FALSE(files_.Open("D:\\Y", OpenMode::kRead));
  EXPECT_EQ(files_.UnmappedDrives(), "DE");
  EXPECT_EQ(UnmappedDriveHint('E'),
            "drive E: is not mapped to a host directory; set QUILLPCB_DRIVE_E");
}

TEST_F(PosixFileSystemTest, HostNamesBypassTheDriveMapAndAreCreatedAsTyped) {
  WriteHostFile(tree_.Join("outside/Read Me.txt"), "read");
  WriteHostFile(tree_.Join("outside/OUT.TXT"), "older");
  // From a current directory inside drive C, "/..." as a DOS path lies on
  // drive C; as a typed name it is the host's.
  testing::CurrentDirectoryScope cwd(tree_.Join("c/Pcb"));
  PosixFileSystem files(environment_);
  const std::string typed_in = tree_.Join("outside/READ ME.TXT");
  EXPECT_EQ(*files.HostPath(typed_in), tree_.Join("c") + typed_in);
  const std::string read_me = files.HostNamePath(typed_in);
  // Found whatever its case for reading.
  Result<std::unique_ptr<File>> file = files.Open(read_me, OpenMode::kRead);
  ASSERT_TRUE(file);
  EXPECT_EQ(testing::Count((*file)->Length()), 4);
  EXPECT_EQ(*files.HostPath(read_me), tree_.Join("outside/Read Me.txt"));
  // Created under the name as typed, beside a name that differs in case.
  const std::string out = files.HostNamePath(tree_.Join("outside/out.txt"));
  file = files.Open(out, OpenMode::kWriteTruncate);
  ASSERT_TRUE(file);
  EXPECT_TRUE((*file)->Append("new", 3).ok());
  EXPECT_EQ(ReadHostFile(tree_.Join("outside/OUT.TXT")), "older");
  EXPECT_EQ(ReadHostFile(tree_.Join("outside/out.txt")), "new");
  EXPECT_EQ(*files.HostPath(out), tree_.Join("outside/out.txt"));
}

// Whether an open for writing would succeed, told without creating
// anything, with the reason the open would meet, concerning the path asked
// about.
TEST_F(PosixFileSystemTest, CheckWritableAsAnOpenWouldMeetIt) {
  const struct {
    std::string path;
    int error;  // 0: writable
  } cases[] = {
      {"C:\\PCB\\USERS", 0},                                // an existing file
      {"C:\\PCB\\NEW.TXT", 0},                              // a new one in an existing directory
      {"C:\\PCB", EISDIR},                                  // a directory
      {"C:\\NONE\\NEW.TXT", ENOENT},                        // no such directory
      {"C:\\PCB\\USERS\\NEW.TXT", ENOTDIR},                 // a file where the directory would be
      {"C:\\PCB\\" + std::string(300, 'N'), ENAMETOOLONG},  // no name a file can have
      {"", ENOENT},
  };
  for (const auto& c : cases) {
    const Status writable = files_.CheckWritable(c.path);
    EXPECT_EQ(writable.systemError(), c.error) << c.path;
    if (!writable.ok()) {
      EXPECT_EQ(writable.path(), c.path);
    }
  }
  EXPECT_FALSE(HostFileExists(tree_.Join("c/Pcb/NEW.TXT")));
  EXPECT_EQ(files_.CheckWritable("D:\\X").kind(), FailureKind::kUnmappedDrive);
}

// A look at a file without opening it: its type and identity, a symbolic
// link followed or looked at itself, and the directory that holds a file
// whether that file exists or not.
TEST_F(PosixFileSystemTest, ExaminesFilesWithoutOpeningThem) {
  ASSERT_EQ(::mkfifo(tree_.Join("c/Pcb/Fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("Users", tree_.Join("c/Pcb/Link").c_str()), 0);
  const Result<FileFacts> users = files_.Examine("C:\\PCB\\USERS", Links::kFollow);
  ASSERT_TRUE(users);
  EXPECT_EQ(users->type, FileType::kRegular);
  EXPECT_EQ(files_.Examine("C:\\PCB", Links::kFollow)->type, FileType::kDirectory);
  EXPECT_EQ(files_.Examine("C:\\PCB\\FIFO", Links::kFollow)->type, FileType::kFifo);
  EXPECT_EQ(files_.Examine("C:\\PCB\\LINK", Links::kFollow)->identity, users->identity);
  EXPECT_EQ(files_.Examine("C:\\PCB\\LINK", Links::kNoFollow)->type, FileType::kSymbolicLink);
  const Result<FileFacts> missing = files_.Examine("C:\\PCB\\NONE", Links::kNoFollow);
  EXPECT_EQ(missing.status().kind(), FailureKind::kNotFound);
  EXPECT_EQ(missing.status().path(), "C:\\PCB\\NONE");
  EXPECT_EQ(files_.ExamineDirectory("C:\\PCB\\NONE")->identity,
            files_.Examine("C:\\PCB", Links::kFollow)->identity);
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

  Result<FileTime> time = files_.ModificationTime("C:\\PCB\\USERS");
  ASSERT_TRUE(time);
  EXPECT_EQ(time->year, 2023);
  EXPECT_EQ(time->month, 7);
  EXPECT_EQ(time->day, 4);
  EXPECT_EQ(time->hour, 21);
  EXPECT_EQ(time->minute, 7);
  EXPECT_EQ(files_.ModificationTime("C:\\PCB\\MISSING").status().kind(), FailureKind::kNotFound);
}

}  // namespace
}  // namespace quill
