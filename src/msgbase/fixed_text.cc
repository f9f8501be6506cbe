/*
 * Cuts text, or pads it with spaces, to a fixed field width.
 */
#include "msgbase/fixed_text.h"

namespace quill {

std::string FixedWidth(std::string_view text, size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

}  // namespace quill
