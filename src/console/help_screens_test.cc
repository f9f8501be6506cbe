/*
 * Checks the help screens cell by cell on a ScreenDouble, whose rows and columns count from 1 and
 * whose RowText gives a whole 80-column row. Line80 and the rule constants build expected rows.
 * ExpectBanner, ExpectUsageHead and ExpectUsageBoxBody check the usage screen in pieces, taking
 * the first row of the box body so that they fit screens with, without, or with a wrapped message.
 * The mode screens are compared against literal row tables through ExpectOptionRows, which also
 * tells the syntax colour from the description colour.
 */
#include "console/help_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_double.h"

namespace quill {
namespace {

std::string Blanks(int n) { return std::string(n, ' '); }
// Pads to the 80 columns that RowText returns. The text must not be longer than 80, or the blank
// count turns negative.
std::string Line80(const std::string& text) {
  return text + Blanks(80 - static_cast<int>(text.size()));
}

const std::string kRule(72, '\xC4');
// The same layout the drawing code uses: three blanks, a corner or tee, a 72-character rule, and
// its mate at column 77.
const std::string kTop = Line80("   \xDA" + kRule + "\xBF");
const std::string kSeparator = Line80("   \xC3" + kRule + "\xB4");
const std::string kBottom = Line80("   \xC0" + kRule + "\xD9");

// Characters and colours of `text` starting at (row, column), on black.
void ExpectCells(const ScreenDouble& screen, int row, int column, const std::string& text,
                 int foreground) {
  // Each cell must match the character (as unsigned, since the box characters lie above 127), the
  // foreground given, and a background of 0. Columns count from 1.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto& cell = screen.At(row, column + static_cast<int>(i));
    EXPECT_EQ(cell.character, static_cast<unsigned char>(text[i]))
        << "row " << row << " column " << column + i;
    EXPECT_EQ(cell.foreground, foreground) << "row " << row << " column " << column + i;
    EXPECT_EQ(cell.background, 0) << "row " << row << " column " << column + i;
  }
}

void ExpectBanner(const ScreenDouble& screen) {
  const std::string blocks(6, '\xDF');
  for (int column = 1; column <= 6; ++column) {
    EXPECT_EQ(screen.At(1, column).character, 0xDF);
    EXPECT_EQ(screen.At(1, column).foreground, 12);
    EXPECT_EQ(screen.At(1, column).background, 1);
  }
  ExpectCells(screen, 1, 7, "  Scriptorel Ver. 1.0         QUILLPCB " QUILLPCB_VERSION, 7);
  // Only the second row's blocks and the colour after them are fixed. The rest of that row only
  // has to be non-blank, so its wording can change without breaking these tests.
  ExpectCells(screen, 2, 1, blocks, 15);
  EXPECT_EQ(screen.At(2, 7).foreground, 7);
  EXPECT_NE(screen.RowText(2).substr(6), Blanks(74));
  EXPECT_EQ(screen.RowText(3), Blanks(80));
}

// The usage box from its first separator after the description row on.
void ExpectUsageBoxBody(ScreenDouble& screen, int first_row) {
  const std::string rows[] = {
      kSeparator,
      Line80("   \xB3   Usage:" + Blanks(63) + "\xB3"),
      Line80("   \xB3" + Blanks(72) + "\xB3"),
      Line80("   \xB3   -  QUILLPCB I  for input help screen" + Blanks(33) + "\xB3"),
      kSeparator,
      Line80("   \xB3   -  QUILLPCB I  -C[#Conf] [options...] [file | @filelist]" + Blanks(13) +
             "\xB3"),
      kSeparator,
      Line80("   \xB3   -  QUILLPCB O  for output help screen" + Blanks(32) + "\xB3"),
      kSeparator,
      Line80("   \xB3   -  QUILLPCB O  -C[#Conf] [options...] outputfile" + Blanks(21) + "\xB3"),
      kBottom,
  };
  // first_row is the separator under the description or message row: 6 without a message, 8 with
  // one, and 9 when the message wraps.
  int row = first_row;
  for (const std::string& text : rows) {
    EXPECT_EQ(screen.RowText(row), text) << "row " << row;
    // Index 3 of a row is column 4, the left border, and index 76 is column 77, the right one.
    // Both are drawn in colour 9.
    ExpectCells(screen, row, 4, text.substr(3, 1), 9);
    ExpectCells(screen, row, 77, text.substr(76, 1), 9);
    ++row;
  }
  // Colours inside the rows.
  ExpectCells(screen, first_row + 1, 5, "   Usage:" + Blanks(63), 15);
  ExpectCells(screen, first_row + 3, 5, "   ", 9);
  ExpectCells(screen, first_row + 3, 8, "-  QUILLPCB I", 11);
  ExpectCells(screen, first_row + 3, 21, "  for input help screen" + Blanks(33), 3);
  ExpectCells(screen, first_row + 5, 8, "-  QUILLPCB I  -C[#Conf]", 3);
  ExpectCells(screen, first_row + 7, 8, "-  QUILLPCB O", 10);
  ExpectCells(screen, first_row + 7, 21, "  for output help screen", 2);
  ExpectCells(screen, first_row + 9, 8, "-  QUILLPCB O  -C[#Conf]", 2);
  // The program goes on below the box in light grey.
  EXPECT_EQ(screen.CursorRow(), first_row + 11);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.foreground(), 7);
  EXPECT_EQ(screen.background(), 0);
}

void ExpectUsageHead(const ScreenDouble& screen) {
  ExpectBanner(screen);
  EXPECT_EQ(screen.RowText(4), kTop);
  ExpectCells(screen, 4, 4, "\xDA", 9);
  const std::string description =
      "Insert text into PCBoard message base or import message(s) into txt file";
  EXPECT_EQ(screen.RowText(5), Line80("   \xB3" + description + "\xB3"));
  ExpectCells(screen, 5, 5, description, 3);
}

TEST(UsageScreenTest, WithoutMessage) {
  ScreenDouble screen;
  DrawUsageScreen(screen, "");
  ExpectUsageHead(screen);
  ExpectUsageBoxBody(screen, 6);
}

TEST(UsageScreenTest, MessageRowCentredInTheBox) {
  struct Case {
    std::string message;
    int before;
    int after;
  };
  const Case cases[] = {
      {"ERROR IN PARAMETERS", 26, 26},  // (71-19)/2 = 26, (70-19)/2 = 25.5 -> 26
      {std::string(30, 'M'), 20, 20},   // 20.5 -> 20, 20
      {"CANNOT LOCATE FILE PCBOARD.DAT", 20, 20},
      {std::string(21, 'M'), 25, 24},  // 25, 24.5 -> 24
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ScreenDouble screen;
    DrawUsageScreen(screen, c.message);
    ExpectUsageHead(screen);
    EXPECT_EQ(screen.RowText(6), kSeparator);
    const std::string drawn = Blanks(c.before) + c.message + "!" + Blanks(c.after);
    // The one filler blank is the cell that MoveTo skips over before drawing the right border.
    EXPECT_EQ(screen.RowText(7),
              Line80("   \xB3" + drawn + Blanks(72 - static_cast<int>(drawn.size())) + "\xB3"));
    ExpectCells(screen, 7, 5, drawn, 28);
    ExpectCells(screen, 7, 77, "\xB3", 9);
    ExpectUsageBoxBody(screen, 8);
  }
}

TEST(UsageScreenTest, MessageLongerThanTheBoxPushesTheBorder) {
  // 80 characters and "!" from column 5 run on to row 8, column 5; the border
  // follows at column 77 of that row.
  const std::string message(80, 'L');
  ScreenDouble screen;
  DrawUsageScreen(screen, message);
  // Row 7 holds the border and 76 message characters, columns 5 to 80, so it needs no padding.
  EXPECT_EQ(screen.RowText(7), "   \xB3" + message.substr(0, 76));
  ExpectCells(screen, 7, 5, message.substr(0, 76), 28);
  // The remaining 4 characters and "!" take columns 1 to 5 of row 8. The 71 blanks fill columns 6
  // to 76, and the border lands at 77.
  EXPECT_EQ(screen.RowText(8), Line80(message.substr(76) + "!" + Blanks(71) + "\xB3"));
  ExpectCells(screen, 8, 77, "\xB3", 9);
  ExpectUsageBoxBody(screen, 9);
}

// The rows of a mode's help screen after its banner, message and title.
void ExpectOptionRows(const ScreenDouble& screen, int first_row, const std::string rows[],
                      int count, int syntax_color, int description_color) {
  for (int i = 0; i < count; ++i) {
    const int row = first_row + i;
    EXPECT_EQ(screen.RowText(row), Line80(rows[i])) << "row " << row;
    if (rows[i][3] != ' ') {  // an option row: syntax, then its description from column 31
      // The syntax ends at its last non-blank before column 31. Its padding blanks are drawn in
      // the description colour, so they are checked with the description.
      const size_t syntax_end = rows[i].find_last_not_of(' ', 29) + 1;
      ExpectCells(screen, row, 1, rows[i].substr(0, syntax_end), syntax_color);
      ExpectCells(screen, row, static_cast<int>(syntax_end) + 1, rows[i].substr(syntax_end),
                  description_color);
    } else {  // a continuation line
      // Continuation rows, indent included, are all in the description colour.
      ExpectCells(screen, row, 1, rows[i], description_color);
    }
  }
}

// Thirteen options, plus three continuation lines on rows of their own, make 16 rows.
const std::string kOutputRows[] = {
    "   -C[A | #]                  A - scan all selected conferences",
    "                              # - scan conference number(s)",
    "   -M[S | N<mmddyy> | L<#>]   S - read all new messages",
    "                              N<mmddyy> - read new messages by date",
    "                              L<#> - read last # messages",
    "   -U\"user\"                   who is user (default SYSOP)",
    "   -F\"name\"                   scan messages from \"name\"",
    "   -T\"name\"                   scan messages to \"name\"",
    "   -FT\"name\"                  scan messages from or to \"name\"",
    "   -L                         set message read direction backward (default 1+)",
    "   -TS\"text\"                  scan messages with specified text",
    "   -SET[ | # | L | L#]        set lmr pointer for \"user\"",
    "   -LONG | -NOH               message header display options (default SHORT)",
    "   -Z\"archiver cmdline\"       compress output file after capturing",
    "   -A                         append mode to existing outputfile",
    "   -X[d:\\dir\\PCBOARD.DAT]     if PCBDAT not in environment, full path to",
};

const std::string kInputRows[] = {
    "   -C[#]                      conference number",
    "   -R                         reciever only",
    "   -E                         echo flag ON",
    "   -D                         use file date",
    "   -S\"subject\"                subject of message",
    "   -F\"from\"                   who is message \"FROM\"",
    "   -T\"to\"                     who is message \"TO\"",
    "   -A[File]                   filename to be attached",
    "   -I[\"Tag\" | @Tagfile]       Tagline, or Tagfile",
    "   -X[d:\\dir\\PCBOARD.DAT]     if PCBDAT not in environment, full path to",
};

TEST(ModeHelpTest, OutputScreenWithMessage) {
  ScreenDouble screen;
  DrawOutputHelp(screen, "OUTPUT FILE PARAMETER MISSING");
  ExpectBanner(screen);
  // The 29-character message gets (79 - 29) / 2 = 25 blanks. Its cells, "!" included, are in
  // colour 28.
  EXPECT_EQ(screen.RowText(4), Line80(Blanks(25) + "OUTPUT FILE PARAMETER MISSING!"));
  ExpectCells(screen, 4, 26, "OUTPUT FILE PARAMETER MISSING!", 28);
  EXPECT_EQ(screen.RowText(5), Blanks(80));
  EXPECT_EQ(screen.RowText(6), Line80("   Insert PCBoard message(s) into text file"));
  ExpectCells(screen, 6, 1, "   Insert PCBoard message(s) into text file", 15);
  EXPECT_EQ(screen.RowText(7), Line80("   Usage:   QUILLPCB O  -C[#Conf] [options...] outputfile"));
  ExpectCells(screen, 7, 1, "   Usage:   ", 15);
  ExpectCells(screen, 7, 13, "QUILLPCB O", 10);
  ExpectCells(screen, 7, 23, "  -C[#Conf] [options...] outputfile", 2);
  EXPECT_EQ(screen.RowText(8), Blanks(80));
  ExpectOptionRows(screen, 9, kOutputRows, 16, 10, 2);
  // The screen ends right after "full path to", in light grey.
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorColumn(), static_cast<int>(kOutputRows[15].size()) + 1);
  EXPECT_EQ(screen.foreground(), 7);
  EXPECT_EQ(screen.background(), 0);
  EXPECT_EQ(screen.scrolls(), 0);
}

TEST(ModeHelpTest, InputScreenWithoutMessage) {
  ScreenDouble screen;
  DrawInputHelp(screen, "");
  ExpectBanner(screen);
  // Without a message, row 4 is only the blank line that follows the message slot, so the title
  // moves up to row 5.
  EXPECT_EQ(screen.RowText(4), Blanks(80));
  EXPECT_EQ(screen.RowText(5), Line80("   Insert text into PCBoard message base"));
  ExpectCells(screen, 5, 1, "   Insert text into PCBoard message base", 15);
  EXPECT_EQ(screen.RowText(6),
            Line80("   Usage:   QUILLPCB I  -C[#Conf] [options...] [file | @filelist]"));
  ExpectCells(screen, 6, 13, "QUILLPCB I", 11);
  ExpectCells(screen, 6, 23, "  -C[#Conf] [options...] [file | @filelist]", 3);
  EXPECT_EQ(screen.RowText(7), Blanks(80));
  ExpectOptionRows(screen, 8, kInputRows, 10, 11, 3);
  // Ten option rows from row 8 end on row 17, with the cursor just after the last description.
  EXPECT_EQ(screen.CursorRow(), 17);
  EXPECT_EQ(screen.CursorColumn(), static_cast<int>(kInputRows[9].size()) + 1);
  EXPECT_EQ(screen.foreground(), 7);
}

TEST(ModeHelpTest, InputScreenMessageCentredOverTheScreen) {
  ScreenDouble screen;
  DrawInputHelp(screen, "UNABLE TO LOCATE MESSAGE INPUT FILE OR FILE EMPTY");
  // (79 - 49) / 2 = 15 blanks.
  EXPECT_EQ(screen.RowText(4),
            Line80(Blanks(15) + "UNABLE TO LOCATE MESSAGE INPUT FILE OR FILE EMPTY!"));
  // With a message the option rows start on row 9, as in the output screen.
  ExpectOptionRows(screen, 9, kInputRows, 10, 11, 3);
}

}  // namespace
}  // namespace quill
