#include "console/progress.h"

#include <algorithm>
#include <string>

#include "platform/decimal.h"

namespace quill {
namespace {

// Columns of the first bar cell and of the two export counters.
constexpr int kBarColumn = 13;
constexpr int kConferenceColumn = 46;
constexpr int kMessageCountColumn = 58;
constexpr int kBarCells = 25;
constexpr char kFullBlock = '\xDB';
// The last cell of a bar whose percentage is not a multiple of 4, for the
// remainders 1, 2 and 3.
constexpr char kPartialCells[] = {'\xB0', '\xB1', '\xB2'};

// A count as the closing lines show it: one blank before a value that is not
// negative.
std::string CountText(int32_t value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

// Draws `text` at `column` of the status row, then a line break. Only when the
// console updates in place and a status line is there.
void ShowAt(Console& console, const ProgressLine& line, int column, std::string_view text) {
  if (!console.UpdatesInPlace() || line.statusRow == 0) return;
  console.MoveTo(line.statusRow, column);
  console.WriteLine(text);
}

// The status text of a run of `kind`.
std::string StatusLineText(StatusKind kind) {
  std::string text = "Working... \xB4" + std::string(kBarCells, ' ') + "\xC3";
  if (kind == StatusKind::kExport) text += "  Cnfs:0      Msgs:0      [Esc] to cancel";
  return text;
}

}  // namespace

void BeginStatusLine(Console& console, ProgressLine& line, StatusKind kind) {
  console.WriteLine(StatusLineText(kind));
  line.statusRow = static_cast<int16_t>(console.CursorRow() - 1);
}

void DrawProgressBar(Console& console, ProgressLine& line, float done, float total) {
  if (!console.UpdatesInPlace() || line.statusRow == 0 || !(total > 0)) return;
  console.MoveTo(line.statusRow, kBarColumn);
  // Never more than the bar's 25 cells, whatever the caller passes.
  const int16_t percent = std::clamp<int16_t>(RoundToInt16(done / total * 100.0f), 0, 100);
  if (percent == line.lastPercent) return;
  line.lastPercent = percent;
  const int full = percent / 4;
  const int rest = percent % 4;
  if (full > 0) console.Write(std::string(full, kFullBlock));
  if (rest > 0) console.WriteLine(std::string(1, kPartialCells[rest - 1]));
}

void ShowConferenceNumber(Console& console, const ProgressLine& line, int conference) {
  ShowAt(console, line, kConferenceColumn, std::to_string(conference));
}

void ShowMessageCount(Console& console, const ProgressLine& line, int32_t count) {
  ShowAt(console, line, kMessageCountColumn, std::to_string(count));
}

void ShowDoneLine(Console& console, const ProgressLine& line) {
  // Long enough to cover the import's status text.
  ReplaceStatusLine(console, line, "Done!" + std::string(37, ' '));
}

void ShowDoneLine(Console& console, const ProgressLine& line, int32_t conferences,
                  int32_t messages) {
  ReplaceStatusLine(console, line, ProcessedLine("Done!", conferences, messages));
}

std::string ProcessedLine(std::string_view word, int32_t conferences, int32_t messages) {
  std::string text(word);
  text += "  Processed: " + CountText(conferences) + " Conference(s) -" + CountText(messages) +
          " Message(s)";
  if (text.size() < 80) text.resize(80, ' ');
  return text;
}

void ReplaceStatusLine(Console& console, const ProgressLine& line, std::string_view text) {
  if (console.UpdatesInPlace() && line.statusRow != 0) {
    console.MoveTo(line.statusRow, 1);
    console.WriteLine(text);
    return;
  }
  const size_t end = text.find_last_not_of(' ');
  console.WriteLine(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace quill
