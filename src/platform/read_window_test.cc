#include "platform/read_window.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/file_results.h"

namespace quill {
namespace {

// A file in memory that records every read made of it and can be told to
// fail them.
class CountingFile : public File {
 public:
  explicit CountingFile(std::string content) : bytes(std::move(content)) {}

  std::string bytes;
  std::vector<std::pair<int64_t, size_t>> reads;  // offset and length asked for
  bool fail = false;

  // The failure of a read told to fail.
  static Status Failure() { return Status::Error("BASE.MSG: cannot be read", EIO); }

  Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n) override {
    reads.emplace_back(offset, n);
    if (fail || offset < 0) return Failure();
    if (offset >= static_cast<int64_t>(bytes.size())) return int64_t{0};
    size_t got = std::min(n, bytes.size() - static_cast<size_t>(offset));
    bytes.copy(static_cast<char*>(buffer), got, static_cast<size_t>(offset));
    return static_cast<int64_t>(got);
  }
  Status WriteAt(int64_t, const void*, size_t) override { return Failure(); }
  Status Append(const void*, size_t) override { return Failure(); }
  Result<int64_t> Length() override { return static_cast<int64_t>(bytes.size()); }
  Status Truncate(int64_t) override { return Failure(); }
  Status Sync() override { return Status(); }
  bool TryLockRange(int64_t, int64_t) override { return false; }
  void UnlockRange(int64_t, int64_t) override {}

  size_t BytesRead() const {
    size_t total = 0;
    for (const auto& read : reads) total += read.second;
    return total;
  }
};

// Bytes that tell every position from its neighbours.
std::string Pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

std::string Read(ReadWindow& window, int64_t offset, size_t n) {
  std::string out(n, '\0');
  int64_t got = testing::Count(window.ReadAt(offset, out.data(), n));
  out.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return out;
}

constexpr size_t kCapacity = 64 * 1024;

TEST(ReadWindowTest, AForwardPassReadsTheFileOnceInGrowingRefills) {
  CountingFile file(Pattern(1 << 20));
  ReadWindow window(file, kCapacity);
  for (int64_t offset = 0; offset < (1 << 20); offset += 64) {
    ASSERT_EQ(Read(window, offset, 64), file.bytes.substr(static_cast<size_t>(offset), 64));
  }
  // 8, 16 and 32 KB, then 64 KB at a time: 3 + 1 MB / 64 KB refills, the
  // last of them reading past the end.
  EXPECT_LE(file.reads.size(), 3u + 16u);
  EXPECT_EQ(file.reads[1].second, 16u * 1024);
  EXPECT_LE(file.BytesRead(), (1u << 20) + kCapacity);
}

TEST(ReadWindowTest, ABackwardPassReadsTheStretchesBeforeTheWindow) {
  CountingFile file(Pattern(1 << 20));
  ReadWindow window(file, kCapacity);
  for (int64_t offset = (1 << 20) - 64; offset >= 0; offset -= 64) {
    ASSERT_EQ(Read(window, offset, 64), file.bytes.substr(static_cast<size_t>(offset), 64));
  }
  EXPECT_LE(file.reads.size(), 1u + 3u + 16u);
  EXPECT_LE(file.BytesRead(), (1u << 20) + 4096);
}

TEST(ReadWindowTest, MessagesTakenBackwardCostOneReadPerWindow) {
  // Headers of 128 bytes, each followed by its body, visited from the last
  // message to the first: header, then body.
  CountingFile file(Pattern(1 << 20));
  ReadWindow window(file, kCapacity);
  constexpr int64_t kMessage = 2176;
  for (int64_t header = (1 << 20) / kMessage * kMessage - kMessage; header >= 0;
       header -= kMessage) {
    ASSERT_EQ(Read(window, header, 128), file.bytes.substr(static_cast<size_t>(header), 128));
    ASSERT_EQ(Read(window, header + 128, kMessage - 128),
              file.bytes.substr(static_cast<size_t>(header) + 128, kMessage - 128));
  }
  EXPECT_LE(file.reads.size(), 24u);
}

TEST(ReadWindowTest, ScatteredReadsReadLittleMoreThanAsked) {
  CountingFile file(Pattern(4 << 20));
  ReadWindow window(file, kCapacity);
  for (int64_t offset = 1000; offset < (4 << 20); offset += 200 * 1024) {
    ASSERT_EQ(Read(window, offset, 128), file.bytes.substr(static_cast<size_t>(offset), 128));
    // The body right behind the header comes from the same read.
    ASSERT_EQ(Read(window, offset + 128, 2000),
              file.bytes.substr(static_cast<size_t>(offset) + 128, 2000));
  }
  EXPECT_EQ(file.reads.size(), 21u);
  EXPECT_EQ(file.BytesRead(), 21u * ReadWindow::kFirstReadBytes);
}

TEST(ReadWindowTest, BytesBeyondTheEndAreReadAgainWhenTheFileGrows) {
  CountingFile file(Pattern(1000));
  ReadWindow window(file, kCapacity);
  EXPECT_EQ(Read(window, 900, 200), file.bytes.substr(900));  // cut short by the end
  EXPECT_EQ(Read(window, 1000, 10), "");
  file.bytes += "0123456789";
  EXPECT_EQ(Read(window, 995, 10), file.bytes.substr(995, 10));
  EXPECT_EQ(Read(window, 2000, 10), "");
}

TEST(ReadWindowTest, ErrorsAndLargeRequests) {
  CountingFile file(Pattern(200 * 1024));
  ReadWindow window(file, kCapacity);
  char byte;
  EXPECT_EQ(testing::Count(window.ReadAt(-1, &byte, 1)), -1);
  file.fail = true;
  // The file's own failure comes through.
  const Result<int64_t> failed = window.ReadAt(0, &byte, 1);
  EXPECT_EQ(failed.status().message(), CountingFile::Failure().message());
  EXPECT_EQ(failed.status().systemError(), EIO);
  file.fail = false;
  EXPECT_EQ(Read(window, 0, 10), file.bytes.substr(0, 10));
  // A request larger than the capacity is read whole.
  EXPECT_EQ(Read(window, 10, 100 * 1024), file.bytes.substr(10, 100 * 1024));
  // A failure after bytes were read leaves nothing stale behind.
  file.fail = true;
  EXPECT_EQ(testing::Count(window.ReadAt(150 * 1024, &byte, 1)), -1);
  file.fail = false;
  EXPECT_EQ(Read(window, 20, 5), file.bytes.substr(20, 5));
}

// The read without a copy gives the same bytes as the read with one, from
// the window as it stands, and the same errors.
TEST(ReadWindowTest, ReadsWithoutACopy) {
  CountingFile file(Pattern(300 * 1024));
  ReadWindow window(file, kCapacity);
  const uint8_t* bytes = nullptr;
  for (int64_t offset : {int64_t{0}, int64_t{5000}, int64_t{200 * 1024}, int64_t{100}}) {
    ASSERT_EQ(testing::Count(window.ReadAt(offset, 3000, &bytes)), 3000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 3000),
              file.bytes.substr(static_cast<size_t>(offset), 3000));
  }
  EXPECT_EQ(testing::Count(window.ReadAt(300 * 1024 - 10, 3000, &bytes)),
            10);  // cut short by the end
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 10),
            file.bytes.substr(300 * 1024 - 10));
  EXPECT_EQ(testing::Count(window.ReadAt(300 * 1024, 10, &bytes)), 0);
  EXPECT_EQ(testing::Count(window.ReadAt(-1, 10, &bytes)), -1);
  file.fail = true;
  EXPECT_EQ(testing::Count(window.ReadAt(0, 10, &bytes)), -1);
}

}  // namespace
}  // namespace quill
