#include "msgbase/message_text.h"

#include <algorithm>

namespace quill {

std::string_view WithoutPadding(std::string_view text, char separator) {
  const size_t last_separator = text.rfind(separator);
  const size_t tail = last_separator == std::string_view::npos ? 0 : last_separator + 1;
  const size_t last_text = text.find_last_not_of(' ');
  if (last_text == std::string_view::npos) return {};
  // Only blanks after the last separator: the text ends with it.
  return text.substr(0, std::max(last_text + 1, tail));
}

}  // namespace quill
