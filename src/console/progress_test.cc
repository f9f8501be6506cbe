#include "console/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/plain_console.h"
#include "support/screen_double.h"
#include "support/test_terminal.h"

namespace quill {
namespace {

const std::string kImportStatus = "Working... \xB4" + std::string(25, ' ') + "\xC3";

// The 25 bar cells, columns 13 to 37 of `row`.
std::string BarCells(const ScreenDouble& screen, int row) {
  return screen.RowText(row).substr(12, 25);
}

std::string Padded(std::string text, size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

class ProgressTest : public ::testing::Test {
 protected:
  ScreenDouble screen;
  ProgressLine line;
};

TEST_F(ProgressTest, ImportOfThreeFilesDrawsAThirdAtATime) {
  BeginStatusLine(screen, line, StatusKind::kImport);
  EXPECT_EQ(line.statusRow, 1);
  EXPECT_EQ(screen.RowText(1), Padded(kImportStatus));
  EXPECT_EQ(screen.At(1, 12).character, 0xB4);
  EXPECT_EQ(screen.At(1, 38).character, 0xC3);

  DrawProgressBar(screen, line, 1, 3);  // 33 = 8 x 4 + 1
  EXPECT_EQ(BarCells(screen, 1), std::string(8, '\xDB') + "\xB0" + std::string(16, ' '));
  DrawProgressBar(screen, line, 2, 3);  // 67 = 16 x 4 + 3
  EXPECT_EQ(BarCells(screen, 1), std::string(16, '\xDB') + "\xB2" + std::string(8, ' '));
  DrawProgressBar(screen, line, 3, 3);
  EXPECT_EQ(BarCells(screen, 1), std::string(25, '\xDB'));
  EXPECT_EQ(screen.At(1, 38).character, 0xC3);
  EXPECT_EQ(line.lastPercent, 100);
  EXPECT_EQ(screen.RowText(2), Padded(""));  // the line breaks drew nothing below

  ShowDoneLine(screen, line);
  EXPECT_EQ(screen.RowText(1), Padded("Done!"));
  EXPECT_EQ(screen.CursorRow(), 2);
}

TEST_F(ProgressTest, PercentagesRoundHalvesToEven) {
  const struct {
    float done;
    std::string cells;
  } cases[] = {
      {2.5f, "\xB1"},  // 2.5 rounds to 2: one medium shade
      {3.5f, "\xDB"},  // 3.5 rounds to 4: one full block
      {1.5f, "\xB1"},  // 1.5 rounds to 2
  };
  for (const auto& c : cases) {
    ScreenDouble fresh;
    ProgressLine fresh_line;
    BeginStatusLine(fresh, fresh_line, StatusKind::kImport);
    DrawProgressBar(fresh, fresh_line, c.done, 100);
    EXPECT_EQ(BarCells(fresh, 1), Padded(c.cells, 25)) << c.done;
  }
}

TEST_F(ProgressTest, TheSamePercentageIsNotDrawnAgain) {
  BeginStatusLine(screen, line, StatusKind::kImport);
  DrawProgressBar(screen, line, 50, 100);
  EXPECT_EQ(BarCells(screen, 1), std::string(12, '\xDB') + "\xB1" + std::string(12, ' '));
  screen.MoveTo(1, 13);
  screen.Write("X");
  DrawProgressBar(screen, line, 49.5f, 100);  // rounds to 50 as well
  EXPECT_EQ(screen.At(1, 13).character, 'X');
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 13);
}

TEST_F(ProgressTest, ExportShowsItsCountersAndClosingText) {
  screen.WriteLine("first line");
  BeginStatusLine(screen, line, StatusKind::kExport);
  ASSERT_EQ(line.statusRow, 2);
  const std::string status = screen.RowText(2);
  EXPECT_EQ(status.substr(0, 38), kImportStatus);
  EXPECT_EQ(status.substr(40, 6), "Cnfs:0");  // columns 41 to 46
  EXPECT_EQ(status.substr(52, 6), "Msgs:0");  // columns 53 to 58
  EXPECT_EQ(status.substr(64), "[Esc] to cancel ");

  ShowConferenceNumber(screen, line, 12);
  ShowMessageCount(screen, line, 345);
  EXPECT_EQ(screen.At(2, 46).character, '1');
  EXPECT_EQ(screen.At(2, 47).character, '2');
  EXPECT_EQ(screen.RowText(2).substr(57, 4), "345 ");
  EXPECT_EQ(screen.CursorRow(), 3);

  ShowDoneLine(screen, line, 2, 17);
  EXPECT_EQ(screen.RowText(2), Padded("Done!  Processed:  2 Conference(s) - 17 Message(s)"));
  EXPECT_EQ(screen.CursorRow(), 3);
}

TEST(ProcessedLineTest, CountsCarryOneLeadingBlank) {
  EXPECT_EQ(ProcessedLine("Aborted!", 3, 120),
            Padded("Aborted!  Processed:  3 Conference(s) - 120 Message(s)"));
  EXPECT_EQ(ProcessedLine("Done!", -1, 0),
            Padded("Done!  Processed: -1 Conference(s) - 0 Message(s)"));
}

TEST_F(ProgressTest, StatusLineOnTheLastRowScrollsAndKeepsItsRow) {
  screen.MoveTo(ScreenDouble::kRows, 1);
  BeginStatusLine(screen, line, StatusKind::kImport);
  EXPECT_EQ(screen.scrolls(), 1);
  ASSERT_EQ(line.statusRow, ScreenDouble::kRows - 1);
  DrawProgressBar(screen, line, 1, 1);
  EXPECT_EQ(screen.RowText(24).substr(0, 38), "Working... \xB4" + std::string(25, '\xDB') + "\xC3");
  EXPECT_EQ(screen.scrolls(), 1);
}

TEST(ProgressPlainTest, PrintsTheStatusOnceAndTheClosingLineBelowIt) {
  ScreenDouble screen(false);
  ASSERT_FALSE(screen.UpdatesInPlace());
  ProgressLine line;
  BeginStatusLine(screen, line, StatusKind::kExport);
  DrawProgressBar(screen, line, 1, 2);
  ShowConferenceNumber(screen, line, 7);
  ShowMessageCount(screen, line, 9);
  ShowDoneLine(screen, line, 2, 17);
  EXPECT_EQ(BarCells(screen, 1), std::string(25, ' '));
  EXPECT_EQ(screen.RowText(1).substr(40, 6), "Cnfs:0");
  EXPECT_EQ(screen.RowText(2), Padded("Done!  Processed:  2 Conference(s) - 17 Message(s)"));
  EXPECT_EQ(screen.CursorRow(), 3);

  // In a log the closing line carries no padding.
  testing::CapturePipe pipe;
  PlainConsole log(pipe.write_fd(), false);
  ProgressLine log_line;
  BeginStatusLine(log, log_line, StatusKind::kImport);
  DrawProgressBar(log, log_line, 1, 1);
  ShowDoneLine(log, log_line);
  EXPECT_EQ(pipe.Take(), kImportStatus + "\nDone!\n");
}

}  // namespace
}  // namespace quill
