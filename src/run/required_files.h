// What a run needs of the BBS's files before it may do anything: a run that
// reads a user's flags or pointers, or the sysop's name, is refused when the
// users file cannot give that user's record, instead of going on as if the
// user had selected nothing and read nothing.
#ifndef QUILLPCB_RUN_REQUIRED_FILES_H_
#define QUILLPCB_RUN_REQUIRED_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "run/run_context.h"

namespace quill {

// Ok when record `r` of the users file, the record of `userName`, can be
// read. Otherwise the refusal for the mode's help screen: "CANNOT LOCATE
// USERS FILE <path>" when the file cannot be opened, "USERS FILE <path> HOLDS
// NO RECORD <r>" when it ends before the record; its detail says why, for
// standard error.
Status RequireUserRecord(Run& run, int32_t r, std::string_view userName);

// Why the user index names no user `userName`, typed with `option` ("-U"):
// the user index file that was searched (its host path) and the users file
// it indexes, or why that index file could not be read, and what to give.
std::string DescribeUnknownUser(Run& run, std::string_view userName, std::string_view option);

}  // namespace quill

#endif  // QUILLPCB_RUN_REQUIRED_FILES_H_
