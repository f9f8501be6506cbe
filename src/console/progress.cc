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

void CatchUp(Console& console, ProgressLine& line);

// One update of the status line, which a stop (Ctrl-Z) never splits: the
// shell's lines after it start below a whole line, and nothing of the update
// is written once the program is continued.
class Drawing {
 public:
  explicit Drawing(Console& console) : console_(console) { console_.BeginDrawing(); }
  ~Drawing() { console_.EndDrawing(); }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

 private:
  Console& console_;
};

// Draws `text` at `column` of the status row, then a line break. Only when the
// console updates in place and a status line is there.
void ShowAt(Console& console, ProgressLine& line, int column, std::string_view text) {
  CatchUp(console, line);
  if (!console.UpdatesInPlace() || line.statusRow == 0) return;
  console.MoveTo(line.statusRow, column);
  console.WriteLine(text);
}

constexpr int kNoteColumn = 41;
constexpr size_t kScreenColumns = 80;
constexpr std::string_view kCancelText = "[Esc] to cancel";
// The status line as drawn: the count has columns 58 to 64, "[Esc] to cancel"
// starts in column 65.
constexpr size_t kCountDigitsBeforeCancel = 6;

// The status text of a run of `kind`.
std::string StatusLineText(StatusKind kind) {
  std::string text = "Working... \xB4" + std::string(kBarCells, ' ') + "\xC3";
  if (kind == StatusKind::kExport) text += "  Cnfs:0      Msgs:0      [Esc] to cancel";
  return text;
}

// The message count as drawn from its column: the digits alone while
// "[Esc] to cancel" keeps its column; beyond six digits the digits, a blank
// and the cancel text (or "[Esc]" where the whole does not fit), padded to
// the end of the 80 columns over what stood there.
std::string MessageCountText(int32_t count) {
  std::string text = std::to_string(count);
  if (text.size() <= kCountDigitsBeforeCancel) return text;
  const size_t room = kScreenColumns - (kMessageCountColumn - 1);
  text += text.size() + 1 + kCancelText.size() <= room ? " " + std::string(kCancelText)
                                                        : std::string(" [Esc]");
  if (text.size() < room) text.resize(room, ' ');
  return text;
}

// The bar's cells for `percent`, as DrawProgressBar leaves them.
std::string BarText(int percent) {
  std::string cells(static_cast<size_t>(percent / 4), kFullBlock);
  if (percent % 4 > 0) cells += kPartialCells[percent % 4 - 1];
  cells.resize(kBarCells, ' ');
  return cells;
}

// `text` written over `line` from column `column`.
void Overwrite(std::string& line, int column, std::string_view text) {
  const auto at = static_cast<size_t>(column - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

// Before anything is drawn on the status row: a program continued after a
// stop prints its line again at the cursor, below the shell's lines, before
// any move to the old row could write over them.
void CatchUp(Console& console, ProgressLine& line) {
  if (console.Resumed()) RedrawStatusLine(console, line);
}

}  // namespace

void BeginStatusLine(Console& console, ProgressLine& line, StatusKind kind) {
  const Drawing drawing(console);
  // A stop before the line was there leaves nothing to draw again: the line
  // is printed below the shell's lines anyway.
  CatchUp(console, line);
  console.WriteLine(StatusLineText(kind));
  line.statusRow = static_cast<int16_t>(console.CursorRow() - 1);
  line.exportCounters = kind == StatusKind::kExport;
}

void RedrawStatusLine(Console& console, ProgressLine& line) {
  const Drawing drawing(console);
  if (!console.UpdatesInPlace() || line.statusRow == 0) return;
  std::string text =
      StatusLineText(line.exportCounters ? StatusKind::kExport : StatusKind::kImport);
  Overwrite(text, kBarColumn, BarText(line.lastPercent));
  if (line.exportCounters) {
    Overwrite(text, kConferenceColumn, std::to_string(line.conferenceShown));
    Overwrite(text, kMessageCountColumn, MessageCountText(line.messagesShown));
  } else if (!line.note.empty()) {
    Overwrite(text, kNoteColumn, line.note);
  }
  console.WriteLine(text);
  line.statusRow = static_cast<int16_t>(console.CursorRow() - 1);
}

void ShowStatusNote(Console& console, ProgressLine& line, std::string_view note) {
  const Drawing drawing(console);
  CatchUp(console, line);
  const std::string shown(note.substr(0, kScreenColumns - (kNoteColumn - 1)));
  if (shown == line.note) return;
  if (!console.UpdatesInPlace()) {
    if (!shown.empty()) console.WriteLine(shown);
  } else if (line.statusRow != 0) {
    std::string text = shown;
    text.resize(std::max(shown.size(), line.note.size()), ' ');
    console.MoveTo(line.statusRow, kNoteColumn);
    console.WriteLine(text);
  }
  line.note = shown;
}

void DrawProgressBar(Console& console, ProgressLine& line, float done, float total) {
  const Drawing drawing(console);
  CatchUp(console, line);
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

void ShowConferenceNumber(Console& console, ProgressLine& line, int conference) {
  const Drawing drawing(console);
  ShowAt(console, line, kConferenceColumn, std::to_string(conference));
  line.conferenceShown = conference;
}

void ShowMessageCount(Console& console, ProgressLine& line, int32_t count) {
  const Drawing drawing(console);
  ShowAt(console, line, kMessageCountColumn, MessageCountText(count));
  line.messagesShown = count;
}

void ShowDoneLine(Console& console, ProgressLine& line) {
  // Long enough to cover the import's status text.
  ReplaceStatusLine(console, line, "Done!" + std::string(37, ' '));
}

void ShowDoneLine(Console& console, ProgressLine& line, int32_t conferences, int32_t messages,
                  int32_t privateLeftOut) {
  ReplaceStatusLine(console, line, ProcessedLine("Done!", conferences, messages, privateLeftOut));
}

std::string ProcessedLine(std::string_view word, int32_t conferences, int32_t messages,
                          int32_t privateLeftOut) {
  std::string text(word);
  text += "  Processed: " + CountText(conferences) + " Conference(s) -" + CountText(messages) +
          " Message(s)";
  if (privateLeftOut > 0) text += " (" + std::to_string(privateLeftOut) + " private left out)";
  if (text.size() < 80) text.resize(80, ' ');
  return text;
}

void ReplaceStatusLine(Console& console, ProgressLine& line, std::string_view text) {
  const Drawing drawing(console);
  CatchUp(console, line);
  if (console.UpdatesInPlace() && line.statusRow != 0) {
    console.MoveTo(line.statusRow, 1);
    console.WriteLine(text);
    return;
  }
  const size_t end = text.find_last_not_of(' ');
  console.WriteLine(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace quill
