// The system's own words for what a failed call met, for the lines that tell
// a sysop why a file could not be used.
#ifndef QUILLPCB_PLATFORM_SYSTEM_ERROR_TEXT_H_
#define QUILLPCB_PLATFORM_SYSTEM_ERROR_TEXT_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace quill {

// The system's error text for a kind of failure ("No such file or
// directory", "Permission denied", ...).
std::string SystemErrorText(FailureKind error);

// The system's error text for a failure: the host's own text for its errno
// when the failure carries one ("Too many open files", "File too large"),
// else the text of its kind.
std::string SystemErrorText(const Status& failure);

// The host path that `path` names, or `path` itself when it names none.
std::string HostPathText(FileSystem& files, std::string_view path);

// What the host said about `failure` of a call on a file: the host path of
// the file it concerns (Status::path) and the system's error text
// ("/srv/pcb/USERS: Permission denied", "...: the file is empty"), or, on a
// drive without mapping, the variable to set.
std::string DescribeFileFailure(FileSystem& files, const Status& failure);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_SYSTEM_ERROR_TEXT_H_
