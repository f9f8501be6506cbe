/*
 * Cuts a path at its last backslash or slash, so "A\B/N.TXT" gives a view of "N.TXT".
 */
#include "import/short_name.h"

namespace quill {

std::string_view ShortFileName(std::string_view path) {
  size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace quill
