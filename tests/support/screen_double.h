// A console for tests: an 80 x 25 grid of characters and colours that scrolls
// like a terminal and records what was drawn where.
#ifndef QUILLPCB_TESTS_SUPPORT_SCREEN_DOUBLE_H_
#define QUILLPCB_TESTS_SUPPORT_SCREEN_DOUBLE_H_

#include <array>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace quill {

class ScreenDouble : public Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  struct Cell {
    unsigned char character = ' ';
    int foreground = 7;
    int background = 0;
  };

  explicit ScreenDouble(bool updates_in_place = true);

  void Clear() override;
  void SetColor(int foreground, int background) override;
  void MoveTo(int row, int column) override;
  int CursorRow() override;
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  bool UpdatesInPlace() const override { return updates_in_place_; }
  bool ShowsStandardError() const override { return shows_standard_error; }
  bool Resumed() override {
    const bool was = resumed;
    resumed = false;
    return was;
  }

  // Whether the run's standard error is taken to go to this screen's terminal.
  bool shows_standard_error = false;
  // Set by a test to stand for a stop and fg; Resumed() takes it.
  bool resumed = false;

  // 1-based row and column.
  const Cell& At(int row, int column) const;
  // The 80 characters of a row.
  std::string RowText(int row) const;
  int CursorColumn() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  // Number of times the screen scrolled up.
  int scrolls() const { return scrolls_; }

 private:
  void Put(unsigned char character);
  void LineBreak();

  bool updates_in_place_;
  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  // A character written in the last column leaves the cursor there until the
  // next character, which wraps to the next row (as terminals do).
  bool wrap_pending_ = false;
  int foreground_ = 7;
  int background_ = 0;
  int scrolls_ = 0;
};

}  // namespace quill

#endif  // QUILLPCB_TESTS_SUPPORT_SCREEN_DOUBLE_H_
