#include "msgbase/line_separator.h"

namespace quill {

int16_t CountLineSeparators(std::string_view text) {
  int32_t count = 0;
  for (char c : text) {
    if (static_cast<unsigned char>(c) == kLineSeparator) ++count;
  }
  return static_cast<int16_t>(count > 32767 ? 32767 : count);
}

}  // namespace quill
