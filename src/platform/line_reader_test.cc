#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include "sample/host_files.h"
#include "support/direct_file_system.h"

namespace quill {
namespace {

using namespace std::string_literals;
using V = std::vector<std::string>;

std::vector<std::string> Lines(const std::string& content, LineReaderOptions options = {}) {
  TempDir dir;
  WriteHostFile(dir.Join("t.txt"), content);
  DirectFileSystem files;
  std::unique_ptr<File> file = OpenedOrNull(files.Open(dir.Join("t.txt"), OpenMode::kRead));
  LineReader reader(*file, options);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(&line)) lines.push_back(line);
  return lines;
}

TEST(LineReaderTest, LineEnds) {
  EXPECT_EQ(Lines("A\r\nB\r\n"), (V{"A", "B"}));
  EXPECT_EQ(Lines("A\nB"), (V{"A", "B"}));
  EXPECT_EQ(Lines("A\rB\r"), (V{"A", "B"}));
  EXPECT_EQ(Lines("A\r\rB\n\nC\r\n\r\n"), (V{"A", "", "B", "", "C", ""}));
  EXPECT_EQ(Lines("A\n\r\nB"), (V{"A", "", "B"}));
  EXPECT_EQ(Lines("\r\n"), (V{""}));
  EXPECT_EQ(Lines("A\r\n\x1A"), (V{"A"}));
  EXPECT_EQ(Lines("A\x1A"), (V{"A"}));
  EXPECT_EQ(Lines(""), V{});
  EXPECT_EQ(Lines("trailing  \r\n"), (V{"trailing  "}));
  EXPECT_EQ(Lines("A\xE3_B\r\n"), (V{"A\xE3_B"}));
}

// With 0xE3 as a line break, the lines joined by 0xE3 give the bytes of the
// text's lines back: the text after the last 0xE3 is a line even when empty.
TEST(LineReaderTest, SeparatorAsLineBreak) {
  const LineReaderOptions breaks{.separatorBreaksLines = true};
  EXPECT_EQ(Lines("A\xE3_B\r\nC\r\n", breaks), (V{"A", "_B", "C"}));
  EXPECT_EQ(Lines("A\xE3\r\nB", breaks), (V{"A", "", "B"}));
  EXPECT_EQ(Lines("A\xE3", breaks), (V{"A", ""}));
  EXPECT_EQ(Lines("\xE3\xE3", breaks), (V{"", "", ""}));
  EXPECT_EQ(Lines("A\xE3\x1A", breaks), (V{"A", ""}));
  // A board that ends message lines with CR: 0xE3 is a letter there, and CR
  // LF is one line break as in any text.
  const LineReaderOptions foreign{.separatorBreaksLines = true, .separator = '\r'};
  EXPECT_EQ(Lines("A\xE3_B\r\nC\r", foreign), (V{"A\xE3_B", "C"}));
  EXPECT_EQ(Lines("A\r\r\nB", foreign), (V{"A", "", "B"}));
}

// A UTF-8 byte order mark at the start of a file is no text, in either
// reading; anywhere else it is bytes like any other.
TEST(LineReaderTest, ByteOrderMarkAtTheStartIsNoText) {
  const LineReaderOptions utf8{.utf8WhenValid = true};
  const std::string mark = "\xEF\xBB\xBF";
  EXPECT_EQ(Lines(mark + "ONE.TXT\r\nTWO.TXT\r\n"), (V{"ONE.TXT", "TWO.TXT"}));
  EXPECT_EQ(Lines(mark + "HELLO\r\n", utf8), (V{"HELLO"}));
  EXPECT_EQ(Lines(mark + "CAF\xC3\xA9\n", utf8), (V{"CAF\x82"}));
  EXPECT_EQ(Lines(mark + "CAF\x82\n", utf8), (V{"CAF\x82"}));  // code page 437 after it
  EXPECT_EQ(Lines(mark, utf8), V{});
  EXPECT_EQ(Lines(mark + "\r\n"), (V{""}));
  EXPECT_EQ(Lines("A\r\n" + mark + "B\r\n"), (V{"A", mark + "B"}));
  EXPECT_EQ(Lines("\xEF\xBBX\r\n"), (V{"\xEF\xBBX"}));
}

// An empty file holds no byte, and one of only a byte order mark no byte of
// text; a lone end-of-file mark is a byte, though no line. Asking does not
// take the first line away.
TEST(LineReaderTest, HoldsNoByte) {
  TempDir dir;
  DirectFileSystem files;
  const struct {
    std::string content;
    bool noByte;
    size_t lines;
  } cases[] = {{"", true, 0},
               {"\xEF\xBB\xBF", true, 0},
               {"\x1A", false, 0},
               {"A\r\nB", false, 2},
               {"\xEF\xBB\xBF" "A", false, 1}};
  for (const auto& c : cases) {
    WriteHostFile(dir.Join("t.txt"), c.content);
    std::unique_ptr<File> file = OpenedOrNull(files.Open(dir.Join("t.txt"), OpenMode::kRead));
    LineReader reader(*file);
    EXPECT_EQ(reader.HoldsNoByte(), c.noByte) << c.content;
    size_t lines = 0;
    std::string line;
    while (reader.ReadLine(&line)) ++lines;
    EXPECT_EQ(lines, c.lines) << c.content;
  }
}

// A line longer than any line kept gives its first kMaxLineLength bytes; the
// lines after it are read as ever.
TEST(LineReaderTest, LongLinesAreCutToTheLongestKept) {
  std::string long_line;
  for (size_t i = 0; i < 3 * LineReader::kMaxLineLength + 7; ++i) long_line += char('a' + i % 26);
  auto lines = Lines(long_line + "\r\nshort\r\n" + long_line.substr(0, 5000) + "\r");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], long_line.substr(0, LineReader::kMaxLineLength));
  EXPECT_EQ(lines[1], "short");
  EXPECT_EQ(lines[2], long_line.substr(0, 5000));
}

// Pieces of a line: whole lines come as they are, a long line in pieces of
// the size asked for, and the pieces put together give the text back.
TEST(LineReaderTest, PiecesOfLongLines) {
  TempDir dir;
  std::string long_line(200000, 'x');
  long_line[131072] = 'Y';
  WriteHostFile(dir.Join("t.txt"), "AB\r\n" + long_line + "\r\nC\r\n");
  DirectFileSystem files;
  std::unique_ptr<File> file = OpenedOrNull(files.Open(dir.Join("t.txt"), OpenMode::kRead));
  LineReader reader(*file);
  std::string piece;
  ASSERT_TRUE(reader.ReadPiece(&piece, 2));
  EXPECT_EQ(piece, "AB");
  EXPECT_TRUE(reader.lineContinues());  // its end is not yet seen
  ASSERT_TRUE(reader.ReadPiece(&piece, 2));
  EXPECT_EQ(piece, "");
  EXPECT_FALSE(reader.lineContinues());
  std::string rejoined;
  size_t pieces = 0;
  do {
    ASSERT_TRUE(reader.ReadPiece(&piece, 32000));
    EXPECT_LE(piece.size(), 32000u);
    rejoined += piece;
    ++pieces;
  } while (reader.lineContinues());
  EXPECT_EQ(rejoined, long_line);
  EXPECT_EQ(pieces, 7u);
  ASSERT_TRUE(reader.ReadPiece(&piece, 32000));
  EXPECT_EQ(piece, "C");
  EXPECT_FALSE(reader.ReadPiece(&piece, 32000));
}

// A UTF-8 text is read in code page 437, also where a character's bytes lie
// across two reads of the file, and whether its first byte beyond ASCII comes
// early or late; a text that is no valid UTF-8 is read as its bytes.
TEST(LineReaderTest, Utf8TextInCodePage437) {
  std::string text(64 * 1024 - 1, 'a');
  text += "\xC3\xA9\xE2\x82\xAC\r\n\xCF\x80x";  // e acute, euro sign, pi
  TempDir dir;
  WriteHostFile(dir.Join("t.txt"), text);
  DirectFileSystem files;
  std::unique_ptr<File> file = OpenedOrNull(files.Open(dir.Join("t.txt"), OpenMode::kRead));
  // Read as message text: pi, whose code page 437 byte is the separator
  // 0xE3, is a letter of the text, not a line break; it becomes "?".
  LineReader reader(*file, {.separatorBreaksLines = true, .utf8WhenValid = true});
  std::string line;
  ASSERT_TRUE(reader.ReadPiece(&line, 70000));
  EXPECT_TRUE(line == std::string(64 * 1024 - 1, 'a') + "\x82?");
  ASSERT_TRUE(reader.ReadPiece(&line, 70000));
  EXPECT_EQ(line, "?x");
  EXPECT_FALSE(reader.ReadPiece(&line, 70000));
  EXPECT_EQ(reader.replaced(), 2u);
  // Not message text: pi is the byte 0xE3.
  EXPECT_EQ(Lines("\xCF\x80x", {.utf8WhenValid = true}), (V{"\xE3x"}));

  const LineReaderOptions utf8{.utf8WhenValid = true};
  std::string ascii;  // beyond the first read of the file
  for (int i = 0; i < 2000; ++i) ascii += std::string(49, 'a') + "\n";
  std::vector<std::string> lines = Lines(ascii + "caf\xC3\xA9", utf8);
  ASSERT_EQ(lines.size(), 2001u);
  EXPECT_EQ(lines.back(), "caf\x82");
  lines = Lines("caf\xC3\xA9\n" + ascii + "\x82", utf8);  // code page 437 at the end
  ASSERT_EQ(lines.size(), 2002u);
  EXPECT_EQ(lines.front(), "caf\xC3\xA9");
  EXPECT_EQ(lines.back(), "\x82");
  EXPECT_EQ(Lines("caf\xC3\xA9", {}), (V{"caf\xC3\xA9"}));  // not asked to decode
}

// Wherever the text's first byte beyond ASCII stands, before, on or after
// the bounds of the reader's word-wide search, the text is read decoded.
TEST(LineReaderTest, FirstByteBeyondAsciiAnywhere) {
  const LineReaderOptions utf8{.utf8WhenValid = true};
  for (size_t at : {0, 1, 7, 8, 9, 31, 32, 33, 70}) {
    const std::string ascii(at, 'a');
    EXPECT_EQ(Lines(ascii + "\xC3\xA9" + "b", utf8), (V{ascii + "\x82" + "b"})) << at;
  }
}

TEST(LineReaderTest, PiecesAppendedToText) {
  TempDir dir;
  WriteHostFile(dir.Join("t.txt"), "ABCDE\r\nF");
  DirectFileSystem files;
  Result<std::unique_ptr<File>> file = files.Open(dir.Join("t.txt"), OpenMode::kRead);
  ASSERT_TRUE(file);
  LineReader reader(**file);
  std::string text = "x";
  ASSERT_TRUE(reader.AppendPiece(&text, 3));
  EXPECT_EQ(text, "xABC");
  EXPECT_TRUE(reader.lineContinues());
  ASSERT_TRUE(reader.AppendPiece(&text, 3));
  EXPECT_EQ(text, "xABCDE");
  ASSERT_TRUE(reader.AppendPiece(&text, 3));
  EXPECT_EQ(text, "xABCDEF");
  EXPECT_FALSE(reader.AppendPiece(&text, 3));
  EXPECT_EQ(text, "xABCDEF");
}

}  // namespace
}  // namespace quill
