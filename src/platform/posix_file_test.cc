#include "platform/posix_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "platform/posix_signals.h"
#include "sample/host_files.h"
#include "support/file_results.h"

namespace quill {
namespace {

TEST(PosixFileTest, AppendsToAPipeInSequence) {
  TempDir dir;
  std::string fifo = dir.Join("out.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    int fd = ::open(fifo.c_str(), O_RDONLY);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) received.append(buffer, got);
    ::close(fd);
  });
  Result<std::unique_ptr<PosixFile>> opened = PosixFile::Open(fifo, OpenMode::kWriteTruncate);
  ASSERT_TRUE(opened);
  std::unique_ptr<PosixFile> file = std::move(*opened);
  std::string first(100000, 'a');
  std::string second(70000, 'b');
  EXPECT_TRUE(file->Append(first.data(), first.size()).ok());
  EXPECT_TRUE(file->Append(second.data(), second.size()).ok());
  file.reset();
  reader.join();
  EXPECT_EQ(received, first + second);
}

// A directory is no file: refused in every mode, and the same way.
TEST(PosixFileTest, DirectoryOpensInNoMode) {
  TempDir dir;
  for (OpenMode mode : {OpenMode::kRead, OpenMode::kReadWrite, OpenMode::kReadWriteCreate,
                        OpenMode::kWriteTruncate, OpenMode::kAppend}) {
    Result<std::unique_ptr<PosixFile>> file = PosixFile::Open(dir.path(), mode);
    EXPECT_FALSE(file) << static_cast<int>(mode);
    EXPECT_EQ(file.status().kind(), FailureKind::kAccess) << static_cast<int>(mode);
  }
}

// An exclusive create takes only a free name: a file, or a symbolic link
// wherever it points (to a file or nowhere), keeps it taken and untouched.
TEST(PosixFileTest, CreateNewTakesOnlyAFreeName) {
  TempDir dir;
  const std::string outside = dir.Join("outside");
  WriteHostFile(outside, "KEEP");
  ASSERT_EQ(::symlink(outside.c_str(), dir.Join("LINK.000").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Join("nowhere").c_str(), dir.Join("LINK.001").c_str()), 0);
  WriteHostFile(dir.Join("TAKEN.000"), "");
  for (const char* name : {"LINK.000", "LINK.001", "TAKEN.000"}) {
    Result<std::unique_ptr<PosixFile>> file = PosixFile::Open(dir.Join(name), OpenMode::kCreateNew);
    EXPECT_FALSE(file) << name;
    EXPECT_EQ(file.status().kind(), FailureKind::kExists) << name;
    EXPECT_EQ(file.status().systemError(), EEXIST) << name;
  }
  EXPECT_EQ(ReadHostFile(outside), "KEEP");
  EXPECT_FALSE(std::filesystem::exists(dir.Join("nowhere")));
  Result<std::unique_ptr<PosixFile>> file =
      PosixFile::Open(dir.Join("FREE.000"), OpenMode::kCreateNew);
  ASSERT_TRUE(file);
  EXPECT_TRUE((*file)->WriteAt(0, "NEW", 3).ok());
  file->reset();
  EXPECT_EQ(ReadHostFile(dir.Join("FREE.000")), "NEW");
}

// A failed write keeps the host's reason: a full disk is ENOSPC, and the
// failure names the file.
TEST(PosixFileTest, AFailedWriteKeepsTheSystemError) {
  Result<std::unique_ptr<PosixFile>> full = PosixFile::Open("/dev/full", OpenMode::kReadWrite);
  ASSERT_TRUE(full);
  const Status written = (*full)->Append("x", 1);
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(written.systemError(), ENOSPC);
  EXPECT_EQ(written.kind(), FailureKind::kNoSpace);
  EXPECT_EQ(written.path(), "/dev/full");
  EXPECT_EQ(written.message(), "/dev/full: cannot be written");
  EXPECT_EQ(FailureKindOfErrno(EFBIG), FailureKind::kNoSpace);
}

// Once a signal has asked the run to end, nothing waits on a FIFO any more:
// one without a writer is not opened, and a write to a reader that stopped
// reading fails where it would wait. Regular files are written as ever.
TEST(PosixFileTest, NothingWaitsOnAFifoOnceTheRunIsToEnd) {
  TempDir dir;
  const std::string fifo = dir.Join("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Result<std::unique_ptr<PosixFile>> writer = PosixFile::Open(fifo, OpenMode::kWriteTruncate);
  ASSERT_TRUE(writer);
  Result<std::unique_ptr<PosixFile>> regular =
      PosixFile::Open(dir.Join("regular"), OpenMode::kReadWriteCreate);
  ASSERT_TRUE(regular);
  {
    PosixSignals signals;
    raise(SIGTERM);
    ASSERT_TRUE(InterruptSignalPending());
    Result<std::unique_ptr<PosixFile>> again = PosixFile::Open(fifo, OpenMode::kRead);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.status().kind(), FailureKind::kInterrupted);
    // More than the pipe holds: the reader never reads.
    const std::string bytes(1 << 20, 'x');
    const Status written = (*writer)->Append(bytes.data(), bytes.size());
    EXPECT_EQ(written.systemError(), EINTR);
    EXPECT_EQ(written.kind(), FailureKind::kInterrupted);
    EXPECT_TRUE((*regular)->Append(bytes.data(), bytes.size()).ok());
  }
  ::close(reader);
}

// Each append goes to the file's end at that moment// Each append goes to the file's end at that
// moment, also when another writer has made the file longer in between.
TEST(PosixFileTest, AppendFollowsTheEndMovedByAnotherWriter) {
  TempDir dir;
  const std::string path = dir.Join("log.txt");
  for (OpenMode mode : {OpenMode::kReadWriteCreate, OpenMode::kAppend}) {
    ::unlink(path.c_str());
    Result<std::unique_ptr<PosixFile>> ours = PosixFile::Open(path, mode);
    Result<std::unique_ptr<PosixFile>> other = PosixFile::Open(path, OpenMode::kReadWrite);
    ASSERT_TRUE(ours);
    ASSERT_TRUE(other);
    EXPECT_TRUE((*ours)->Append("ab", 2).ok());
    EXPECT_TRUE((*other)->WriteAt(2, "XYZ", 3).ok());
    EXPECT_TRUE((*ours)->Append("c", 1).ok());
    char content[8] = {};
    EXPECT_EQ(testing::Count((*other)->ReadAt(0, content, sizeof content)), 6);
    EXPECT_EQ(std::string(content, 6), "abXYZc") << static_cast<int>(mode);
  }
}

// Opening to write anew leaves a new or empty file empty and cuts one that
// holds bytes, whatever its length; a device is opened as it is.
TEST(PosixFileTest, WriteTruncateCutsOnlyWhatHoldsBytes) {
  TempDir dir;
  const std::string path = dir.Join("OUT.TXT");
  for (const std::string& before : {std::string(), std::string("x"), std::string(300000, 'y')}) {
    ::unlink(path.c_str());
    if (!before.empty()) {
      Result<std::unique_ptr<PosixFile>> old = PosixFile::Open(path, OpenMode::kReadWriteCreate);
      ASSERT_TRUE(old);
      ASSERT_TRUE((*old)->WriteAt(0, before.data(), before.size()).ok());
    }
    Result<std::unique_ptr<PosixFile>> file = PosixFile::Open(path, OpenMode::kWriteTruncate);
    ASSERT_TRUE(file) << before.size();
    EXPECT_EQ(testing::Count((*file)->Length()), 0) << before.size();
    EXPECT_TRUE((*file)->Append("new", 3).ok());
    file->reset();
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 3) << before.size();
  }
  Result<std::unique_ptr<PosixFile>> device =
      PosixFile::Open("/dev/null", OpenMode::kWriteTruncate);
  ASSERT_TRUE(device);
  EXPECT_TRUE((*device)->Append("gone", 4).ok());
}

}  // namespace
}  // namespace quill
