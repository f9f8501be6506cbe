// The log line of an input text or tag file in UTF-8 that holds characters
// code page 437 lacks, or whose code page 437 byte is the board's line
// separator (pi on an ordinary board): they are stored as "?", and the sysop
// is told how many, so that nothing changes unseen.
#ifndef QUILLPCB_IMPORT_REPLACED_CHARACTERS_H_
#define QUILLPCB_IMPORT_REPLACED_CHARACTERS_H_

#include <cstddef>
#include <string_view>

#include "run/run_context.h"

namespace quill {

// Logs one line naming `path` and the `count` characters replaced; nothing
// when `count` is 0.
void LogReplacedCharacters(Run& run, std::string_view path, size_t count);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_REPLACED_CHARACTERS_H_
