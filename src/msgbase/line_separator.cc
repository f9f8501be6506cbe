/*
 * Counts a board's line separator byte in message text.
 */
#include "msgbase/line_separator.h"

namespace quill {

int16_t CountLineSeparators(std::string_view text, char separator) {
  int32_t count = 0;
  for (char c : text) {
    if (c == separator) ++count;
  }
  // The count is kept in 32 bits and capped at 32767 so it fits the int16_t result.
  return static_cast<int16_t>(count > 32767 ? 32767 : count);
}

}  // namespace quill
