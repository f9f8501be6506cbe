/*
 * Writes message text that has no colour codes through the byte map, caching a copy of the map
 * with the separator mapped to a line end.
 */
#include "export/text_map.h"

namespace quill {

void TextMap::WritePlainLines(BufferedWriter& out, std::string_view text, char separator) {
  const auto separator_byte = static_cast<uint8_t>(separator);
  if (separator_ != separator_byte) {
    lines_ = characters_;
    lines_.Set(separator_byte, "\n");
    separator_ = separator_byte;
  }
  out.WriteMapped(text, lines_);
  if (!text.empty() && text.back() != separator) out.Write("\n");
}

}  // namespace quill
