// The status line of a run: "Working..." with a bar of 25 cells, during an
// export the conference being scanned and the number of messages written, and
// at the end the closing line that replaces it.
//
// On a console that updates in place the parts of the line are redrawn by
// moving the cursor to their columns. On plain output (a pipe, a log file) the
// line is printed once, the bar and the counters are not drawn, and the closing
// line follows on a line of its own.
//
// Each function here is one drawing for the console (Console::BeginDrawing):
// a stop (Ctrl-Z) never splits it.
#ifndef QUILLPCB_CONSOLE_PROGRESS_H_
#define QUILLPCB_CONSOLE_PROGRESS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "console/progress_line.h"
#include "platform/console.h"

namespace quill {

enum class StatusKind { kImport, kExport };

// Prints the status text and a line break at the cursor; `statusRow` becomes
// the row that holds the text, also when printing it scrolled the screen.
void BeginStatusLine(Console& console, ProgressLine& line, StatusKind kind);

// Draws the bar for the fraction done / total (total > 0), from its first cell.
// Nothing is drawn when the rounded percentage is the one last drawn.
void DrawProgressBar(Console& console, ProgressLine& line, float done, float total);

// The export's counters, after "Cnfs:" and "Msgs:". A count of seven digits
// or more would run into "[Esc] to cancel": that text then moves right behind
// it, shortened to "[Esc]" where the 80 columns end.
void ShowConferenceNumber(Console& console, ProgressLine& line, int conference);
void ShowMessageCount(Console& console, ProgressLine& line, int32_t count);

// Shows `note` behind the bar of the import's status line (from column 41,
// at most 40 characters), or takes the note away when it is empty. On plain
// output a note goes on a line of its own, once.
void ShowStatusNote(Console& console, ProgressLine& line, std::string_view note);

// Prints the status line again, whole, as it stands (bar, counters, note), at
// the cursor, and makes that its row: for a program continued after a stop,
// when the shell has written below the old line and may have scrolled it
// away. Every function here that draws on the status row does so first when
// the console says it was resumed (Console::Resumed); BeginStatusLine, which
// prints the line at the cursor anyway, only takes the console's word.
void RedrawStatusLine(Console& console, ProgressLine& line);

// Overwrites the status line with the import's closing text.
void ShowDoneLine(Console& console, ProgressLine& line);
// Overwrites the status line with the export's closing text for the number of
// conferences in the export's list, of messages written and of private
// messages left out.
void ShowDoneLine(Console& console, ProgressLine& line, int32_t conferences, int32_t messages,
                  int32_t privateLeftOut = 0);

// `word` + "  Processed: " + conferences + " Conference(s) -" + messages +
// " Message(s)", each count with one leading blank when it is not negative,
// then " (" + privateLeftOut + " private left out)" when that is above 0,
// padded with blanks to 80 characters. "Done!" closes an export, "Aborted!"
// ends an aborted one.
std::string ProcessedLine(std::string_view word, int32_t conferences, int32_t messages,
                          int32_t privateLeftOut = 0);

// Replaces the status line with `text` (a closing line of 80 columns) and a
// line break. Without a status line, or on plain output, the text goes on a
// line of its own at the cursor, there without its trailing blanks.
void ReplaceStatusLine(Console& console, ProgressLine& line, std::string_view text);

}  // namespace quill

#endif  // QUILLPCB_CONSOLE_PROGRESS_H_
