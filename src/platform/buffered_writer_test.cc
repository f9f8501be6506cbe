#include "platform/buffered_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file.h"

namespace quill {
namespace {

TEST(BufferedWriterTest, LinesEndWithCrLfAndReachTheFileOnFlush) {
  MemoryFile file;
  BufferedWriter writer(file);
  writer.WriteLine("AB");
  writer.WriteLine("");
  writer.Write("C");
  EXPECT_TRUE(file.bytes().empty());
  EXPECT_TRUE(writer.Flush());
  EXPECT_EQ(file.bytes(), "AB\r\n\r\nC");
}

TEST(BufferedWriterTest, WritesInWholeChunks) {
  MemoryFile file;
  {
    BufferedWriter writer(file);
    std::string line(1000, 'x');
    for (int i = 0; i < 200; ++i) writer.WriteLine(line);
  }  // the destructor flushes the rest
  EXPECT_EQ(file.bytes().size(), 200u * 1002u);
  ASSERT_EQ(file.append_sizes().size(), 4u);
  EXPECT_EQ(file.append_sizes()[0], BufferedWriter::kChunkSize);
  EXPECT_EQ(file.append_sizes()[2], BufferedWriter::kChunkSize);
  EXPECT_EQ(file.append_sizes()[3], 200u * 1002u - 3 * BufferedWriter::kChunkSize);
}

TEST(BufferedWriterTest, AFailedWriteIsReportedAndNothingFollowsIt) {
  MemoryFile file;
  file.FailAppendsFrom(2);
  BufferedWriter writer(file);
  writer.Write(std::string(BufferedWriter::kChunkSize, 'a'));
  EXPECT_FALSE(writer.failed());
  writer.Write(std::string(BufferedWriter::kChunkSize, 'b'));
  EXPECT_TRUE(writer.failed());
  writer.WriteLine("more");
  EXPECT_FALSE(writer.Flush());
  EXPECT_EQ(file.bytes(), std::string(BufferedWriter::kChunkSize, 'a'));
  EXPECT_EQ(file.append_sizes().size(), 2u);
}

}  // namespace
}  // namespace quill
