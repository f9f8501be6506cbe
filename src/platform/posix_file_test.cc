#include "platform/posix_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/test_paths.h"

namespace quill {
namespace {

TEST(PosixFileTest, AppendsToAPipeInSequence) {
  testing::TempDir dir;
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
  FileError error;
  auto file = PosixFile::Open(fifo, OpenMode::kWriteTruncate, &error);
  ASSERT_NE(file, nullptr);
  std::string first(100000, 'a');
  std::string second(70000, 'b');
  EXPECT_TRUE(file->Append(first.data(), first.size()));
  EXPECT_TRUE(file->Append(second.data(), second.size()));
  file.reset();
  reader.join();
  EXPECT_EQ(received, first + second);
}

}  // namespace
}  // namespace quill
