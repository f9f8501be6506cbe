#include "platform/buffered_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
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
  // Lines of 1,002 bytes with their CR LF, enough for three chunks and part of a fourth.
  const size_t lines = (3 * BufferedWriter::kChunkSize + BufferedWriter::kChunkSize / 2) / 1002;
  const size_t total = lines * 1002;
  MemoryFile file;
  {
    BufferedWriter writer(file);
    std::string line(1000, 'x');
    for (size_t i = 0; i < lines; ++i) writer.WriteLine(line);
  }  // the destructor flushes the rest
  EXPECT_EQ(file.bytes().size(), total);
  ASSERT_EQ(file.append_sizes().size(), 4u);
  EXPECT_EQ(file.append_sizes()[0], BufferedWriter::kChunkSize);
  EXPECT_EQ(file.append_sizes()[2], BufferedWriter::kChunkSize);
  EXPECT_EQ(file.append_sizes()[3], total - 3 * BufferedWriter::kChunkSize);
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

TEST(BufferedWriterTest, MappedTextAsUtf8ForTheHost) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"PLAIN", "PLAIN"},
      {"", ""},
      {"CAF\x82 \xCD\xB3", "CAF\u00E9 \u2550\u2502"},  // é, box characters
      {"A\tB", "A\tB"},                                // a tab stays a tab
      // Other control bytes show as their glyphs: nothing reaches a terminal
      // as a control; 0x00 shows as a blank.
      {std::string("\x1B[1m\r\x00\x7F", 7), "\u2190[1m\u266A \u2302"},
      // Runs of kept bytes longer than eight, broken by converted ones.
      {"ABCDEFGHIJ\x82KLMNOPQRSTUV\xE3W", "ABCDEFGHIJ\u00E9KLMNOPQRSTUV\u03C0W"},
  };
  for (const Case& c : cases) {
    MemoryFile file;
    {
      BufferedWriter writer(file);
      writer.WriteMapped(c.text, Cp437TextToUtf8());
    }
    EXPECT_EQ(file.bytes(), c.written) << c.text;
  }
}

// A mapped text across chunk ends: every byte converted, the chunks whole.
TEST(BufferedWriterTest, MappedTextFillsWholeChunks) {
  ByteMap map;
  map.Set('<', "&lt;");
  std::string text;
  std::string expected;
  for (size_t i = 0; text.size() < 2 * BufferedWriter::kChunkSize; ++i) {
    text += i % 3 == 0 ? "<ab" : "cdefghijklm";
    expected += i % 3 == 0 ? "&lt;ab" : "cdefghijklm";
  }
  MemoryFile file;
  BufferedWriter writer(file);
  writer.Write("X");
  writer.WriteMapped(text, map);
  EXPECT_TRUE(writer.Flush());
  EXPECT_EQ(file.bytes(), "X" + expected);
  ASSERT_GE(file.append_sizes().size(), 3u);
  for (size_t i = 0; i + 1 < file.append_sizes().size(); ++i) {
    EXPECT_EQ(file.append_sizes()[i], BufferedWriter::kChunkSize);
  }
}

TEST(BufferedWriterTest, CountsWhatTheFileTook) {
  MemoryFile file;
  file.FailAppendsFrom(2);
  BufferedWriter writer(file);
  writer.Write(std::string(BufferedWriter::kChunkSize + 10, 'x'));
  EXPECT_EQ(writer.bytesWritten(), int64_t{BufferedWriter::kChunkSize});
  EXPECT_EQ(writer.bytesGiven(), int64_t{BufferedWriter::kChunkSize} + 10);
  EXPECT_FALSE(writer.Flush());
  EXPECT_EQ(writer.bytesWritten(), int64_t{BufferedWriter::kChunkSize});
}

// Every piece between separators is a line, the last one too.
TEST(BufferedWriterTest, SeparatedTextIsWrittenAsLines) {
  struct Case {
    std::string text;
    char separator;
    std::string written;
  };
  const Case cases[] = {
      {"", '\xE3', "\r\n"},
      {"AB", '\xE3', "AB\r\n"},
      {"AB\xE3", '\xE3', "AB\r\n\r\n"},
      {"\xE3\xE3" "C", '\xE3', "\r\n\r\nC\r\n"},
      {"A\xE3" "B\rC", '\r', "A\xE3" "B\r\nC\r\n"},
  };
  for (const Case& c : cases) {
    MemoryFile file;
    {
      BufferedWriter writer(file);
      writer.WriteLines(c.text, c.separator);
    }
    EXPECT_EQ(file.bytes(), c.written) << c.text;
  }
}

// Lines that end just before, at and just after the end of a chunk, and a
// line longer than a chunk: the same bytes as line by line, in whole chunks.
TEST(BufferedWriterTest, SeparatedLinesAcrossChunks) {
  std::string text;
  std::string expected;
  for (size_t length : {BufferedWriter::kChunkSize - 3, size_t{0}, size_t{1}, size_t{5},
                        BufferedWriter::kChunkSize + 7, size_t{2}}) {
    std::string line(length, static_cast<char>('a' + length % 26));
    if (!text.empty()) text += '\xE3';
    text += line;
    expected += line + "\r\n";
  }
  MemoryFile file;
  BufferedWriter writer(file);
  writer.Write("X");
  writer.WriteLines(text, '\xE3');
  EXPECT_TRUE(writer.Flush());
  EXPECT_EQ(file.bytes(), "X" + expected);
  for (size_t i = 0; i + 1 < file.append_sizes().size(); ++i) {
    EXPECT_EQ(file.append_sizes()[i], BufferedWriter::kChunkSize);
  }
}

}  // namespace
}  // namespace quill
