// The probe of a file to read, used before the file is read.
#ifndef QUILLPCB_PLATFORM_FILE_PROBES_H_
#define QUILLPCB_PLATFORM_FILE_PROBES_H_

#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace quill {

// Ok when the file can be opened for shared reading and holds at least one
// byte. Otherwise why not, concerning `path`: the failure of its open or of
// its first read (kNotFound for a missing file; access refused, no
// descriptor left, a failing disk), or kEmpty for a file that holds no byte.
Status CheckHoldsBytes(FileSystem& files, std::string_view path);

// CheckHoldsBytes(files, path).ok(), for the callers that only ask.
bool FileExistsNotEmpty(FileSystem& files, std::string_view path);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_FILE_PROBES_H_
