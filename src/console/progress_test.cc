/*
 * Drives the status-line functions against a ScreenDouble, which keeps 80-column rows and a
 * cursor, and against a PlainConsole writing into a captured pipe. Each test begins a status line,
 * then draws the bar, counters, notes and closing lines, and checks row text, cursor position and
 * the ProgressLine fields. Setting the double's `resumed` flag makes the next drawing print the
 * whole line again at the cursor and move the line's row there.
 */
#include "console/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/plain_console.h"
#include "support/screen_double.h"
#include "support/test_terminal.h"

namespace quill {
namespace {

// Also the first 38 characters of the export's line: 11 characters of text, the bar's left edge in
// column 12, 25 blank cells in columns 13 to 37, and the right edge in column 38.
const std::string kImportStatus = "Working... \xB4" + std::string(25, ' ') + "\xC3";

// The 25 bar cells, columns 13 to 37 of `row`.
std::string BarCells(const ScreenDouble& screen, int row) {
  // Index 12 is column 13 because columns count from 1.
  return screen.RowText(row).substr(12, 25);
}

// Rows come back 80 columns wide, so the expected text is padded the same way; resize also cuts
// longer text.
std::string Padded(std::string text, size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

// A fresh screen and line per test; loops over cases build their own pair each time, since
// statusRow and lastPercent would carry over.
class ProgressTest : public ::testing::Test {
 protected:
  ScreenDouble screen;
  ProgressLine line;
};

TEST_F(ProgressTest, ImportOfThreeFilesDrawsAThirdAtATime) {
  BeginStatusLine(screen, line, StatusKind::kImport);
  // The line break moves the cursor to row 2, and statusRow is taken as the cursor row minus one.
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
  // The 37 blanks after "Done!" reach column 42, past the import text's 38 columns.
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
    // A fresh line per case matters: 1.5 rounds to 2 like 2.5, and a shared lastPercent would skip
    // drawing it.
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
  // DrawProgressBar moves to the bar's first cell before it compares percentages, so the cursor
  // lands there even though nothing is written.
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

  // "Cnfs:" fills columns 41 to 45 and "Msgs:" columns 53 to 57, so each count's first digit
  // replaces the 0 that stood in column 46 or 58.
  ShowConferenceNumber(screen, line, 12);
  ShowMessageCount(screen, line, 345);
  EXPECT_EQ(screen.At(2, 46).character, '1');
  EXPECT_EQ(screen.At(2, 47).character, '2');
  EXPECT_EQ(screen.RowText(2).substr(57, 4), "345 ");
  // Each counter update ends with a line break below the status row.
  EXPECT_EQ(screen.CursorRow(), 3);

  ShowDoneLine(screen, line, 2, 17);
  EXPECT_EQ(screen.RowText(2), Padded("Done!  Processed:  2 Conference(s) - 17 Message(s)"));
  EXPECT_EQ(screen.CursorRow(), 3);
}

// Six digits keep the status line's own columns; from seven on, "[Esc] to cancel"
// moves behind the count, and where it no longer fits in 80 columns it is
// "[Esc]" alone.
TEST_F(ProgressTest, ALongMessageCountPushesTheCancelTextRight) {
  // The room from column 58 is 23 columns. 1000000 needs 7 + 1 + 15 = 23 and fits exactly.
  // 12345678 would need 24, so it falls back to " [Esc]" padded to 23.
  const struct {
    int32_t count;
    std::string tail;  // columns 58 to 80
  } cases[] = {
      {999999, "999999 [Esc] to cancel "},
      {1000000, "1000000 [Esc] to cancel"},
      {12345678, "12345678 [Esc]         "},
      {2000000000, "2000000000 [Esc]       "},
  };
  for (const auto& c : cases) {
    ScreenDouble fresh;
    ProgressLine fresh_line;
    BeginStatusLine(fresh, fresh_line, StatusKind::kExport);
    // Six digits are drawn first so that a longer count has to overwrite the old cancel text; the
    // padding clears what is left of it.
    ShowMessageCount(fresh, fresh_line, 999999);
    ShowMessageCount(fresh, fresh_line, c.count);
    EXPECT_EQ(fresh.RowText(1).substr(57), c.tail) << c.count;
    EXPECT_EQ(fresh.RowText(1).substr(52, 5), "Msgs:") << c.count;
    // Text ending exactly at column 80 must not spill onto the next row.
    EXPECT_EQ(fresh.RowText(2), Padded("")) << c.count;
  }
}

// Continued after a stop, the line is printed again whole below what the
// shell wrote, and the updates go to its new row.
TEST_F(ProgressTest, RedrawPrintsTheWholeLineAtTheCursorAndMovesThere) {
  BeginStatusLine(screen, line, StatusKind::kExport);
  DrawProgressBar(screen, line, 1, 2);
  ShowConferenceNumber(screen, line, 3);
  ShowMessageCount(screen, line, 1234567);
  screen.WriteLine("[1]+  Stopped   quillpcb O -C3 -MALL all.txt");
  screen.WriteLine("$ fg");
  // Kept to show later that the redraw and the closing line leave the shell's rows alone.
  const std::string before = screen.RowText(2) + screen.RowText(3);
  // The first drawing after fg prints the line anew, wherever it was to go.
  screen.resumed = true;
  DrawProgressBar(screen, line, 1, 2);
  // The redraw printed at row 4, below the two shell lines. The bar call then finds 50% already
  // drawn and adds nothing, so the bar seen here comes from lastPercent.
  ASSERT_EQ(line.statusRow, 4);
  EXPECT_EQ(screen.RowText(4), "Working... \xB4" + std::string(12, '\xDB') + "\xB1" +
                                   std::string(12, ' ') + "\xC3  Cnfs:3      Msgs:1234567 " +
                                   "[Esc] to cancel");
  ShowMessageCount(screen, line, 1234568);
  EXPECT_EQ(screen.RowText(4).substr(57, 7), "1234568");
  // Row 1 keeps the old count, because updates go to the new row only.
  EXPECT_EQ(screen.RowText(1).substr(57, 7), "1234567");
  screen.resumed = true;
  // This resume redraws the line at row 5, and the closing line then overwrites that row.
  ShowDoneLine(screen, line, 1, 1234568);
  EXPECT_EQ(screen.RowText(5), Padded("Done!  Processed:  1 Conference(s) - 1234568 Message(s)"));
  EXPECT_EQ(screen.RowText(2) + screen.RowText(3), before);  // the shell's lines stay

  ScreenDouble import_screen;
  ProgressLine import_line;
  BeginStatusLine(import_screen, import_line, StatusKind::kImport);
  ShowStatusNote(import_screen, import_line, "waiting for the lock of conference 7");
  import_screen.WriteLine("$ fg");
  import_screen.resumed = true;
  // The same note still leads to a redraw, because catching up runs before the check that returns
  // early on an unchanged note.
  ShowStatusNote(import_screen, import_line, "waiting for the lock of conference 7");
  EXPECT_EQ(import_screen.RowText(3),
            Padded(kImportStatus + "  waiting for the lock of conference 7"));
}

// The note behind the import's bar, and taking it away again.
TEST_F(ProgressTest, ANoteStandsBehindTheBarUntilTakenAway) {
  BeginStatusLine(screen, line, StatusKind::kImport);
  ShowStatusNote(screen, line, "waiting for the lock of conference 12");
  EXPECT_EQ(screen.RowText(1), Padded(kImportStatus + "  waiting for the lock of conference 12"));
  EXPECT_EQ(screen.CursorRow(), 2);
  // Blanks as long as the old note wipe it out.
  ShowStatusNote(screen, line, "");
  EXPECT_EQ(screen.RowText(1), Padded(kImportStatus));

  testing::CapturePipe pipe;
  PlainConsole log(pipe.write_fd(), false);
  ProgressLine log_line;
  BeginStatusLine(log, log_line, StatusKind::kImport);
  ShowStatusNote(log, log_line, "waiting for the lock of conference 12");
  ShowStatusNote(log, log_line, "waiting for the lock of conference 12");
  // On plain output the repeated note and the empty one print nothing.
  ShowStatusNote(log, log_line, "");
  EXPECT_EQ(pipe.Take(), kImportStatus + "\nwaiting for the lock of conference 12\n");
}

TEST(ProcessedLineTest, CountsCarryOneLeadingBlank) {
  EXPECT_EQ(ProcessedLine("Aborted!", 3, 120),
            Padded("Aborted!  Processed:  3 Conference(s) - 120 Message(s)"));
  EXPECT_EQ(ProcessedLine("Done!", -1, 0),
            Padded("Done!  Processed: -1 Conference(s) - 0 Message(s)"));
}

TEST_F(ProgressTest, StatusLineOnTheLastRowScrollsAndKeepsItsRow) {
  screen.MoveTo(ScreenDouble::kRows, 1);
  // From row 25 the line break scrolls, so the text ends up on row 24, which is also the cursor
  // row minus one.
  BeginStatusLine(screen, line, StatusKind::kImport);
  EXPECT_EQ(screen.scrolls(), 1);
  ASSERT_EQ(line.statusRow, ScreenDouble::kRows - 1);
  // At 100% the bar is 25 whole blocks and no line break, so there is no second scroll.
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
  // The bar and counters stay as first printed, because the drawing functions return on plain
  // output; the closing line goes to the cursor row, 2.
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
  // Trailing blanks are dropped from the closing line, and the bar wrote nothing.
  EXPECT_EQ(pipe.Take(), kImportStatus + "\nDone!\n");
}

}  // namespace
}  // namespace quill
