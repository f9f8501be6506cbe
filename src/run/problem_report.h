// The line on standard error that goes with every refusal and every logged
// problem: what was tried and how to fix it, for a script or a cron mail to
// show. The screens and the error log stay as they are.
#ifndef QUILLPCB_RUN_PROBLEM_REPORT_H_
#define QUILLPCB_RUN_PROBLEM_REPORT_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/system_error_text.h"

namespace quill {

// HostPathText and DescribeFileFailure, the host's words for a failed file
// call, are platform/system_error_text.h's.

// The refusal of a file of the BBS that is there and cannot be read, from
// the `failure` of the call on it: "CANNOT READ <path>" with what the host
// said (DescribeFileFailure).
Status CannotReadRefusal(FileSystem& files, const Status& failure);

// Why `path` is no file to read as a message base or index: "<host path> is
// a FIFO" (a directory, a device, a socket); empty for a regular file and
// for a path that names nothing.
std::string DescribeIrregularFile(FileSystem& files, std::string_view path);

// "the BBS has 3 conferences, numbered 0 to 2" ("1 conference, number 0";
// "no conference").
std::string ConferenceCountText(int32_t count);

// Why a conference within the conference file is not defined, for the line
// on standard error: "its record in <host path of `conferenceFile`> has no
// name, so the BBS does not use it; give -C a conference the BBS has".
std::string UndefinedConferenceDetail(FileSystem& files, std::string_view conferenceFile);

// Writes "quillpcb: <what>" and, when there is one, ": <detail>" as one line
// (a full stop at the end of <what> then left out).
// Text that is not UTF-8 is taken as code page 437, the screens' own; control
// characters of either are made visible (platform/visible_text.h).
void WriteProblemLine(std::ostream& errors, std::string_view what, std::string_view detail);

}  // namespace quill

#endif  // QUILLPCB_RUN_PROBLEM_REPORT_H_
