/*
 * Writes one error-log line telling how many characters of a UTF-8 input were stored as "?", and
 * nothing when none were.
 */
#include "import/replaced_characters.h"

#include <string>

#include "run/error_log.h"

namespace quill {

void LogReplacedCharacters(Run& run, std::string_view path, size_t count) {
  if (count == 0) return;
  LogError(run, "File " + std::string(path) + " is UTF-8 text: " + std::to_string(count) +
                    " character(s) that code page 437 lacks or that the BBS takes as a line break"
                    " were stored as \"?\".");
}

}  // namespace quill
