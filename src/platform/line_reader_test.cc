#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include "sample/host_files.h"
#include "support/direct_file_system.h"

namespace quill {
namespace {

std::vector<std::string> Lines(const std::string& content) {
  TempDir dir;
  WriteHostFile(dir.Join("t.txt"), content);
  DirectFileSystem files;
  auto file = files.Open(dir.Join("t.txt"), OpenMode::kRead);
  LineReader reader(*file);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(&line)) lines.push_back(line);
  return lines;
}

TEST(LineReaderTest, LineEnds) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("A\r\nB\r\n"), (V{"A", "B"}));
  EXPECT_EQ(Lines("A\nB"), (V{"A", "B"}));
  EXPECT_EQ(Lines("A\rB\r\n\r\n"), (V{"A\rB", ""}));
  EXPECT_EQ(Lines("\r\n"), (V{""}));
  EXPECT_EQ(Lines("A\r\n\x1A"), (V{"A"}));
  EXPECT_EQ(Lines("A\x1A"), (V{"A"}));
  EXPECT_EQ(Lines(""), V{});
  EXPECT_EQ(Lines("trailing  \r\n"), (V{"trailing  "}));
}

// An empty file holds no byte; a lone end-of-file mark is a byte, though no
// line. Asking does not take the first line away.
TEST(LineReaderTest, HoldsNoByte) {
  TempDir dir;
  DirectFileSystem files;
  const struct {
    std::string content;
    bool noByte;
    size_t lines;
  } cases[] = {{"", true, 0}, {"\x1A", false, 0}, {"A\r\nB", false, 2}};
  for (const auto& c : cases) {
    WriteHostFile(dir.Join("t.txt"), c.content);
    auto file = files.Open(dir.Join("t.txt"), OpenMode::kRead);
    LineReader reader(*file);
    EXPECT_EQ(reader.HoldsNoByte(), c.noByte) << c.content;
    size_t lines = 0;
    std::string line;
    while (reader.ReadLine(&line)) ++lines;
    EXPECT_EQ(lines, c.lines) << c.content;
  }
}

TEST(LineReaderTest, LinesLongerThanTheBuffer) {
  std::string long_line(200000, 'x');
  auto lines = Lines(long_line + "\r\nshort\r\n" + long_line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], long_line);
  EXPECT_EQ(lines[1], "short");
  EXPECT_EQ(lines[2], long_line);
}

}  // namespace
}  // namespace quill
