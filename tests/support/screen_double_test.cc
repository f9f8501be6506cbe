/*
 * Checks the screen double's per-cell colours, where the cursor lands, the wrap that waits until
 * after column 80, and scrolling on the last row.
 */
#include "support/screen_double.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(ScreenDoubleTest, RecordsCharactersAndColoursWhereWritten) {
  ScreenDouble screen;
  screen.SetColor(12, 1);
  screen.Write("AB");
  screen.SetColor(7, 0);
  // C goes to column 3 in colours 7 on 0, then the line break moves the cursor to row 2.
  screen.WriteLine("C");
  screen.MoveTo(3, 78);
  screen.Write("XY");
  EXPECT_EQ(screen.At(1, 1).character, 'A');
  EXPECT_EQ(screen.At(1, 2).foreground, 12);
  EXPECT_EQ(screen.At(1, 2).background, 1);
  EXPECT_EQ(screen.At(1, 3).foreground, 7);
  EXPECT_EQ(screen.CursorRow(), 3);
  // X and Y fill columns 78 and 79, and column 80 stays blank.
  EXPECT_EQ(screen.RowText(3).substr(77), "XY ");
  EXPECT_EQ(screen.RowText(2), std::string(80, ' '));
}

TEST(ScreenDoubleTest, LastColumnWrapsOnlyWhenTheNextCharacterComes) {
  ScreenDouble screen;
  screen.WriteLine(std::string(80, '='));
  EXPECT_EQ(screen.CursorRow(), 2);  // the line break after column 80 adds no empty row
  // The first 80 characters fill row 2, and the 81st wraps to row 3, column 1.
  screen.Write(std::string(81, '-'));
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.At(3, 1).character, '-');
}

TEST(ScreenDoubleTest, LineBreakOnLastRowScrollsUp) {
  ScreenDouble screen;
  for (int i = 0; i < 24; ++i) screen.WriteLine("row" + std::to_string(i + 1));
  EXPECT_EQ(screen.CursorRow(), 25);
  // "last" goes on row 25, then the line break scrolls once: row1 leaves the top and "last" ends
  // up on row 24.
  screen.WriteLine("last");
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.scrolls(), 1);
  EXPECT_EQ(screen.RowText(1).substr(0, 4), "row2");
  EXPECT_EQ(screen.RowText(24).substr(0, 4), "last");
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
}

}  // namespace
}  // namespace quill
