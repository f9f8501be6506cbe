/*
 * Feeds every character through Put into a fixed grid at a 1-based cursor. LineBreak moves down
 * one row, or on the last row shifts all rows up and blanks the bottom row in the current colours.
 */
#include "support/screen_double.h"

#include <algorithm>

namespace quill {

ScreenDouble::ScreenDouble(bool updates_in_place) : updates_in_place_(updates_in_place) {}

void ScreenDouble::Clear() {
  // Blanks take the current colours, not the defaults.
  for (auto& row : cells_) row.fill(Cell{' ', foreground_, background_});
  row_ = 1;
  column_ = 1;
  wrap_pending_ = false;
}

void ScreenDouble::SetColor(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

void ScreenDouble::MoveTo(int row, int column) {
  // Out-of-range positions stop at the edge, e.g. MoveTo(30, 0) lands on row 25, column 1.
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  wrap_pending_ = false;
}

int ScreenDouble::CursorRow() { return row_; }

void ScreenDouble::Write(std::string_view text) {
  for (char c : text) Put(static_cast<unsigned char>(c));
}

void ScreenDouble::WriteLine(std::string_view text) {
  Write(text);
  LineBreak();
}

const ScreenDouble::Cell& ScreenDouble::At(int row, int column) const {
  // at() throws std::out_of_range outside rows 1 to 25 and columns 1 to 80.
  return cells_.at(row - 1).at(column - 1);
}

std::string ScreenDouble::RowText(int row) const {
  std::string text;
  for (const Cell& cell : cells_.at(row - 1)) text.push_back(static_cast<char>(cell.character));
  return text;
}

void ScreenDouble::Put(unsigned char character) {
  // Wraps only now that a character follows one written in column 80.
  if (wrap_pending_) LineBreak();
  cells_[row_ - 1][column_ - 1] = Cell{character, foreground_, background_};
  if (column_ == kColumns) {
    wrap_pending_ = true;
  } else {
    ++column_;
  }
}

void ScreenDouble::LineBreak() {
  wrap_pending_ = false;
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // Rows 2 to 25 move up to rows 1 to 24, and the top row is lost.
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(Cell{' ', foreground_, background_});
  ++scrolls_;
}

}  // namespace quill
