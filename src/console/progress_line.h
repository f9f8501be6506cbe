// The status line of a run and its console row.
#ifndef QUILLPCB_CONSOLE_PROGRESS_LINE_H_
#define QUILLPCB_CONSOLE_PROGRESS_LINE_H_

#include <cstdint>

namespace quill {

struct ProgressLine {
  int16_t statusRow = 0;    // 1-based row of the status line; 0 until printed
  int16_t lastPercent = 0;  // percentage the bar was last drawn for
};

}  // namespace quill

#endif  // QUILLPCB_CONSOLE_PROGRESS_LINE_H_
