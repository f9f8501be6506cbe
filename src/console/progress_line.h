// The status line of a run and its console row.
#ifndef QUILLPCB_CONSOLE_PROGRESS_LINE_H_
#define QUILLPCB_CONSOLE_PROGRESS_LINE_H_

#include <cstdint>
#include <string>

namespace quill {

struct ProgressLine {
  int16_t statusRow = 0;    // 1-based row of the status line; 0 until printed
  int16_t lastPercent = 0;  // percentage the bar was last drawn for
  // What the line shows besides the bar, for drawing it again whole (after
  // the program was stopped and continued, the shell has written below it).
  bool exportCounters = false;  // the export's line, with its two counters
  int32_t conferenceShown = 0;
  int32_t messagesShown = 0;
  // The note behind the bar of an import's line, such as the lock it waits
  // for; empty for none.
  std::string note;
};

}  // namespace quill

#endif  // QUILLPCB_CONSOLE_PROGRESS_LINE_H_
