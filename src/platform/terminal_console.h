// The console on a real terminal, drawn with ANSI escape sequences.
#ifndef QUILLPCB_PLATFORM_TERMINAL_CONSOLE_H_
#define QUILLPCB_PLATFORM_TERMINAL_CONSOLE_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/console_output.h"

namespace quill {

class TerminalConsole : public Console {
 public:
  // How long a cursor-position report may take to arrive.
  static constexpr int kCursorReportTimeoutMs = 200;

  // Draws on the terminal `output_fd`. The cursor row is asked of the terminal
  // and its answer read from `input_fd` when IsUsableTerminal allows it
  // (-1: never); otherwise, or when the terminal does not answer, the console
  // uses the row it tracks itself. `utf8` as for AppendScreenText. A report
  // is awaited `report_timeout_ms` at most.
  TerminalConsole(int output_fd, int input_fd, bool utf8,
                  int report_timeout_ms = kCursorReportTimeoutMs);
  ~TerminalConsole() override;

  void Clear() override;
  void SetColor(int foreground, int background) override;
  void MoveTo(int row, int column) override;
  int CursorRow() override;
  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  bool UpdatesInPlace() const override { return true; }
  bool ShowsStandardError() const override;
  bool Resumed() override;
  void BeginDrawing() override;
  void EndDrawing() override;

 private:
  // Follows the cursor over text written at it.
  void Track(std::string_view text);
  void LineBreak();
  // Writes what is buffered and tells the handler of a stop where it left the
  // cursor (job_control.h).
  void Send();
  // The row of a cursor-position report, nullopt when none came.
  std::optional<int> ReportedRow();

  ConsoleOutput out_;
  int input_fd_;
  int report_timeout_ms_;
  int rows_ = 25;
  int columns_ = 80;
  // Until the screen is cleared or the cursor moved, the cursor is assumed on
  // the last row, where a shell leaves it once its screen has filled.
  int row_;
  int column_ = 1;
  // A character in the last column leaves the cursor there until the next one.
  bool wrap_pending_ = false;
  // The cursor stands in column 1 of a line begun by a line break, with
  // nothing written on it since: a stop leaves it there for the shell. So
  // where the shell left it before the first output.
  bool at_line_start_ = true;
  bool colors_set_ = false;
  std::string color_;  // the sequence of the colours set last
  // Cleared once the terminal has failed to answer, so that no later call
  // waits for it again.
  bool terminal_reports_ = true;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_TERMINAL_CONSOLE_H_
