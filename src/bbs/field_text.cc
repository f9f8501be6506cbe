/*
 * Trims a fixed record field to its text; an all-blank field yields empty.
 */
#include "bbs/field_text.h"

namespace quill {

std::string FieldText(std::string_view field) {
  field = field.substr(0, field.find('\0'));
  size_t end = field.find_last_not_of(' ');
  return std::string(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace quill
