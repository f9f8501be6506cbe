/*
 * Draws on a terminal with ANSI escape sequences buffered in a ConsoleOutput, while tracking the
 * cursor's row and column itself. Write and WriteLine pass the text to the buffer, advance the
 * tracked cursor with Track and LineBreak, then Send flushes and tells the job-control handler
 * whether the cursor stands at a line start. CursorRow sends a cursor-position request and reads
 * the reply in key mode. When no reply comes before the timeout, it keeps the tracked row and
 * stops asking for good. Resumed resets the tracked state after the program is brought back to the
 * foreground.
 */
#include "platform/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/job_control.h"
#include "platform/terminal_mode.h"

namespace quill {
namespace {

// ANSI colour offsets of the text-mode colours 0 to 7 (black, blue, green,
// cyan, red, magenta, brown, light grey).
constexpr int kAnsiColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Finds a cursor-position report "ESC [ row ; column R" in `input` and returns
// its row. Keys typed before the report are skipped.
std::optional<int> ParseReportRow(std::string_view input) {
  // Each ESC is tried in turn. With "\x1b[A\x1b[17;5R", the first fails at 'A' because no digit
  // follows, and the second yields 17.
  for (size_t start = input.find('\x1b'); start != std::string_view::npos;
       start = input.find('\x1b', start + 1)) {
    size_t i = start + 1;
    if (i >= input.size() || input[i] != '[') continue;
    ++i;
    int row = 0;
    size_t digits = 0;
    // The cap of 5 digits keeps `row` within int; a sixth digit is not ';', so that candidate is
    // rejected.
    for (; i < input.size() && input[i] >= '0' && input[i] <= '9' && digits < 5; ++i, ++digits) {
      row = row * 10 + (input[i] - '0');
    }
    if (digits == 0 || i >= input.size() || input[i] != ';') continue;
    ++i;
    digits = 0;
    for (; i < input.size() && input[i] >= '0' && input[i] <= '9'; ++i) ++digits;
    // A reported row 0 is refused, keeping the tracked row within 1..rows_.
    if (digits > 0 && i < input.size() && input[i] == 'R' && row > 0) return row;
  }
  return std::nullopt;
}

}  // namespace

TerminalConsole::TerminalConsole(int output_fd, int input_fd, bool utf8, int report_timeout_ms)
    : out_(output_fd, utf8), input_fd_(input_fd), report_timeout_ms_(report_timeout_ms) {
  winsize size{};
  // If the query fails or reports a zero size, the 25x80 defaults stay.
  if (ioctl(output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  }
  row_ = rows_;
}

TerminalConsole::~TerminalConsole() {
  // Leave the shell its own colours.
  if (colors_set_) out_.Raw("\x1b[0m");
  Send();
}

bool TerminalConsole::ShowsStandardError() const {
  return SameTerminal(out_.fd(), STDERR_FILENO);
}

bool TerminalConsole::Resumed() {
  if (!TakeContinuedInForeground()) return false;
  // A cursor move not yet written belongs to the screen before the stop: it
  // would take the next text back over the shell's lines. The colours stay.
  out_.Discard();
  if (colors_set_) out_.Raw(color_);
  // The shell left the cursor at the start of a line of its own.
  column_ = 1;
  wrap_pending_ = false;
  at_line_start_ = true;
  NoteScreenAtLineStart(true);
  return true;
}

void TerminalConsole::BeginDrawing() { BeginScreenDrawing(); }

void TerminalConsole::EndDrawing() { EndScreenDrawing(); }

void TerminalConsole::Clear() {
  out_.Raw("\x1b[2J\x1b[H");
  row_ = 1;
  column_ = 1;
  wrap_pending_ = false;
  at_line_start_ = true;
}

void TerminalConsole::SetColor(int foreground, int background) {
  // Example: SetColor(28, 0) gives 28&15 = 12 and a blink bit of 16, so the foreground is 90 +
  // kAnsiColor[4] = 91 and the sequence is "\x1b[0;5;91;40m".
  const int color = foreground & 15;
  std::string sequence = "\x1b[0;";
  if ((foreground & 16) != 0) sequence += "5;";
  sequence += std::to_string((color >= 8 ? 90 : 30) + kAnsiColor[color & 7]);
  sequence += ';';
  sequence += std::to_string(40 + kAnsiColor[background & 7]);
  sequence += 'm';
  out_.Raw(sequence);
  color_ = sequence;
  colors_set_ = true;
}

void TerminalConsole::MoveTo(int row, int column) {
  // Only the tracked position is clamped to the screen; the sent sequence is merely floored at 1,
  // leaving the terminal to limit it.
  row_ = std::clamp(row, 1, rows_);
  column_ = std::clamp(column, 1, columns_);
  wrap_pending_ = false;
  at_line_start_ = false;
  out_.Raw("\x1b[" + std::to_string(std::max(row, 1)) + ";" + std::to_string(std::max(column, 1)) +
           "H");
}

int TerminalConsole::CursorRow() {
  Send();
  if (const std::optional<int> row = ReportedRow()) {
    row_ = *row;
    // For example, with rows_ 25 a report of row 30 raises rows_ to 30.
    rows_ = std::max(rows_, row_);  // the terminal grew since it was measured
  }
  return row_;
}

void TerminalConsole::Write(std::string_view text) {
  out_.Text(text);
  Track(text);
  Send();
}

void TerminalConsole::WriteLine(std::string_view text) {
  out_.Text(text);
  out_.Text("\n");
  Track(text);
  LineBreak();
  Send();
}

void TerminalConsole::Track(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      LineBreak();
    } else if (c == '\r') {
      column_ = 1;
      wrap_pending_ = false;
    } else {
      // The deferred wrap: 80 characters on row 24 leave the cursor on row 24, and the next
      // character first moves it to row 25.
      if (wrap_pending_) LineBreak();
      at_line_start_ = false;
      if (column_ == columns_) {
        wrap_pending_ = true;
      } else {
        ++column_;
      }
    }
  }
}

void TerminalConsole::LineBreak() {
  wrap_pending_ = false;
  column_ = 1;
  at_line_start_ = true;
  // On the last row the screen scrolls, so the row stays.
  if (row_ < rows_) ++row_;
}

void TerminalConsole::Send() {
  out_.Flush();
  NoteScreenAtLineStart(at_line_start_);
}

std::optional<int> TerminalConsole::ReportedRow() {
  if (!terminal_reports_ || input_fd_ < 0 || !IsUsableTerminal(input_fd_)) {
    return std::nullopt;
  }
  // Key mode keeps the reply from being echoed and lets reads return without Enter.
  const std::optional<termios> saved = EnterKeyMode(input_fd_);
  if (!saved) return std::nullopt;
  out_.Raw("\x1b[6n");
  Send();

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(report_timeout_ms_);
  std::string input;
  std::optional<int> row;
  while (!row) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd ready{input_fd_, POLLIN, 0};
    // On a timeout or an interrupted poll, the loop recomputes what is left and ends once the
    // deadline passes.
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[64];
    const ssize_t n = read(input_fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    input.append(buffer, static_cast<size_t>(n));
    row = ParseReportRow(input);
  }
  RestoreTerminalMode(input_fd_, *saved);
  if (!row) terminal_reports_ = false;
  return row;
}

}  // namespace quill
