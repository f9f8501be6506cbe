// quillpcb importing a text of 200 MB without a single line end, as a real
// process: the import completes, stores every byte, and its memory stays
// bounded whatever the length of a line.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "msgbase/index_record.h"
#include "msgbase/message_header.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/built_program.h"
#include "support/direct_file_system.h"
#include "support/file_results.h"
#include "support/sanitizer_build.h"

namespace quill {
namespace {

constexpr int64_t kInputLength = 200 * 1024 * 1024;
// The test's bound on the import's peak memory (resident set). Under
// AddressSanitizer the resident set holds the sanitizer's shadow memory and
// its quarantine of freed blocks, so it says nothing of the program's own
// memory: the bound holds in the ordinary build only.
constexpr long kMemoryBoundKiB = 64 * 1024;
constexpr bool kMemoryMeasurable = !testing::kBuiltWithSanitizers;

// Writes a file of `length` bytes that holds "START" at its beginning and
// "END" at its end and zero bytes between: a hole, so that it takes no time
// and no room to make.
void WriteSparseText(const std::string& path, int64_t length) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "START", 5, 0), 5);
  ASSERT_EQ(pwrite(fd, "END", 3, length - 3), 3);
  close(fd);
}

TEST(LongInputTest, TwoHundredMegabytesWithoutALineEnd) {
  TempDir drive;
  TempDir work;
  BbsTree bbs(drive.path(), {.conferences = {{.name = "MAIN"}},
                             .users = {{.name = "THE SYSOP", .flagSet5 = {0}}},
                             .drive = 'C'});
  WriteSparseText(work.Join("LONG.TXT"), kInputLength);

  const int pid =
      testing::StartProgram({testing::BuiltProgramPath("quillpcb"), "I", "-C0", "LONG.TXT"},
                            bbs.environment(), work.path());
  ASSERT_GT(pid, 0);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  unlink(work.Join("LONG.TXT").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  RecordProperty("peak memory KiB", static_cast<int>(usage.ru_maxrss));
  if (kMemoryMeasurable) {
    EXPECT_LT(usage.ru_maxrss, kMemoryBoundKiB);
  }

  // Every byte is stored: the parts' text, without the "(continued)" lines,
  // separators and padding, adds up to the input; the last part ends it.
  DirectFileSystem files;
  std::unique_ptr<File> base = OpenedOrNull(files.Open(bbs.MessageBaseFile(0), OpenMode::kRead));
  std::unique_ptr<File> index =
      OpenedOrNull(files.Open(bbs.MessageBaseFile(0) + ".idx", OpenMode::kRead));
  ASSERT_NE(base, nullptr);
  ASSERT_NE(index, nullptr);
  const std::string continued = "(continued)\xE3\xE3";
  int64_t stored = 0;
  std::string text;
  for (int64_t at = 0; at + 64 <= testing::Count(index->Length()); at += 64) {
    uint8_t record_bytes[IndexRecord::kEncodedLength];
    ASSERT_EQ(testing::Count(index->ReadAt(at, record_bytes, sizeof record_bytes)), 64);
    const IndexRecord record = *IndexRecord::DecodeFrom(record_bytes, sizeof record_bytes);
    uint8_t header_bytes[MessageHeader::kEncodedLength];
    ASSERT_EQ(testing::Count(base->ReadAt(record.headerOffset, header_bytes, sizeof header_bytes)),
              128);
    const MessageHeader header = *MessageHeader::DecodeFrom(header_bytes, sizeof header_bytes);
    text.resize((header.blockCount - 1) * size_t{128});
    ASSERT_EQ(testing::Count(base->ReadAt(record.headerOffset + 128, text.data(), text.size())),
              static_cast<int64_t>(text.size()));
    if (at == 0) {
      EXPECT_EQ(text.substr(0, 5), "START");
    }
    if (at > 0) {
      ASSERT_EQ(text.substr(0, continued.size()), continued);
      text.erase(0, continued.size());
    }
    // Each part holds one piece of the line and its separator, then padding.
    const size_t separator = text.find('\xE3');
    ASSERT_NE(separator, std::string::npos);
    EXPECT_EQ(text.find_first_not_of(' ', separator + 1), std::string::npos);
    stored += static_cast<int64_t>(separator);
    if (at + 128 > testing::Count(index->Length())) {
      EXPECT_EQ(text.substr(separator - 3, 3), "END");
    }
  }
  EXPECT_EQ(stored, kInputLength);
}

}  // namespace
}  // namespace quill
