#include "platform/standard_input_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/file_probes.h"
#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/file_results.h"
#include "support/host_doubles.h"

namespace quill {
namespace {

// The byte at `offset` of a long test stream.
char PatternByte(int64_t offset) { return static_cast<char>('A' + offset * 7 % 23); }

// A pipe whose read end is the standard input of the files under test; a
// thread writes `length` bytes of the pattern into it, or `text`.
class StandardInputFilesTest : public ::testing::Test {
 protected:
  ~StandardInputFilesTest() override {
    if (writer_.joinable()) writer_.join();
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }

  void Write(std::string text) {
    writer_ = std::thread([this, text = std::move(text)] {
      EXPECT_EQ(write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
      CloseWriteEnd();
    });
  }

  void WritePattern(int64_t length) {
    writer_ = std::thread([this, length] {
      std::string chunk;
      for (int64_t at = 0; at < length; at += static_cast<int64_t>(chunk.size())) {
        chunk.clear();
        for (int64_t i = at; i < std::min<int64_t>(length, at + 10000); ++i) {
          chunk += PatternByte(i);
        }
        ASSERT_EQ(write(fds_[1], chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
      }
      CloseWriteEnd();
    });
  }

  void CloseWriteEnd() {
    close(fds_[1]);
    fds_[1] = -1;
  }

  std::unique_ptr<File> OpenInput() {
    Result<std::unique_ptr<File>> file = files_.Open(kStandardInputPath, OpenMode::kRead);
    EXPECT_TRUE(file);
    return file ? std::move(*file) : nullptr;
  }

  // Made before the files under test read from it.
  static int* MadePipe(int* fds) {
    EXPECT_EQ(pipe(fds), 0);
    return fds;
  }

  int fds_[2] = {-1, -1};
  int* made_ = MadePipe(fds_);
  std::thread writer_;
  DirectFileSystem direct_;
  FakeSignals signals_;
  StandardInputFiles files_{direct_, fds_[0], signals_};
};

TEST_F(StandardInputFilesTest, ReadsTheStreamAsAFileThatCanBeOpenedAgain) {
  Write("first\nsecond\n");
  // The probe reads the first byte; the reader opens it again from the start.
  EXPECT_TRUE(FileExistsNotEmpty(files_, kStandardInputPath));
  std::unique_ptr<File> input = OpenInput();
  ASSERT_NE(input, nullptr);
  char bytes[64];
  EXPECT_EQ(testing::Count(input->ReadAt(0, bytes, sizeof bytes)), 13);
  EXPECT_EQ(std::string(bytes, 13), "first\nsecond\n");
  EXPECT_EQ(testing::Count(input->Length()), 13);
  EXPECT_EQ(testing::Count(input->ReadAt(13, bytes, sizeof bytes)), 0);

  EXPECT_EQ(*files_.HostPath(kStandardInputPath), "standard input");
  EXPECT_FALSE(input->WriteAt(0, "x", 1).ok());
  EXPECT_EQ(files_.Open(kStandardInputPath, OpenMode::kReadWrite).status().kind(),
            FailureKind::kAccess);
  EXPECT_FALSE(files_.Delete(kStandardInputPath).ok());
  EXPECT_FALSE(files_.CheckWritable(kStandardInputPath).ok());
  // Every other name is the wrapped file system's.
  TempDir dir;
  WriteHostFile(dir.Join("-"), "a file named -");
  EXPECT_TRUE(FileExistsNotEmpty(files_, dir.Join("-")));
}

TEST_F(StandardInputFilesTest, AnEmptyStreamHoldsNoByte) {
  Write("");
  EXPECT_FALSE(FileExistsNotEmpty(files_, kStandardInputPath));
  std::unique_ptr<File> input = OpenInput();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(testing::Count(input->Length()), 0);
}

TEST_F(StandardInputFilesTest, ALongStreamIsReadOnceInBoundedMemory) {
  constexpr int64_t kLength = 8 * 1024 * 1024;
  WritePattern(kLength);
  std::unique_ptr<File> input = OpenInput();
  ASSERT_NE(input, nullptr);
  // The length known so far: what was asked for and a megabyte beyond, not
  // the whole stream.
  char first;
  EXPECT_EQ(testing::Count(input->ReadAt(0, &first, 1)), 1);
  const int64_t known = testing::Count(input->Length());
  EXPECT_GE(known, 1024 * 1024);
  EXPECT_LT(known, kLength);

  std::string chunk(64 * 1024 + 3, '\0');
  int64_t offset = 0;
  bool same = true;
  for (int64_t got; (got = testing::Count(input->ReadAt(offset, chunk.data(), chunk.size()))) > 0;
       offset += got) {
    for (int64_t i = 0; i < got && same; ++i)
      same = chunk[static_cast<size_t>(i)] == PatternByte(offset + i);
  }
  EXPECT_TRUE(same);
  EXPECT_EQ(offset, kLength);
  EXPECT_EQ(testing::Count(input->Length()), kLength);
  // The start stays; the middle, read long ago, is gone.
  char start[16];
  EXPECT_EQ(testing::Count(input->ReadAt(0, start, sizeof start)), 16);
  EXPECT_EQ(start[15], PatternByte(15));
  EXPECT_EQ(testing::Count(input->ReadAt(kLength / 2, start, sizeof start)), -1);
  EXPECT_EQ(testing::Count(input->ReadAt(kLength - 16, start, sizeof start)), 16);
}

TEST_F(StandardInputFilesTest, AFileOnStandardInputGivesItsDate) {
  TempDir dir;
  WriteHostFile(dir.Join("report.txt"), "report");
  const int fd = open(dir.Join("report.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(futimens(fd, times), 0);
  StandardInputFiles files(direct_, fd, signals_);
  Result<FileTime> modified = files.ModificationTime(kStandardInputPath);
  ASSERT_TRUE(modified);
  EXPECT_EQ(modified->epochSeconds, 1000000000);
  close(fd);
  // A pipe has no date of its own: the moment it is asked for.
  Write("x");
  const int64_t before = time(nullptr);
  Result<FileTime> now = files_.ModificationTime(kStandardInputPath);
  ASSERT_TRUE(now);
  EXPECT_GE(now->epochSeconds, before);
}

extern "C" void IgnoreSignal(int) {}

TEST_F(StandardInputFilesTest, ASignalEndsARead) {
  struct sigaction interrupt {};
  interrupt.sa_handler = IgnoreSignal;  // no SA_RESTART: the read returns
  sigemptyset(&interrupt.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &interrupt, &previous), 0);
  signals_.interrupted = true;
  std::atomic<bool> done = false;
  int64_t got = 0;
  std::unique_ptr<File> input = OpenInput();
  ASSERT_NE(input, nullptr);
  std::thread reader([&] {
    char byte;
    got = testing::Count(input->ReadAt(0, &byte, 1));
    done = true;
  });
  // Nothing is ever written: only the signal ends the wait.
  while (!done) {
    pthread_kill(reader.native_handle(), SIGUSR1);
    usleep(1000);
  }
  reader.join();
  EXPECT_EQ(got, -1);
  sigaction(SIGUSR1, &previous, nullptr);
}

}  // namespace
}  // namespace quill
