// The two file probes used before files are touched.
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

// Whether the file could be opened for writing, found out without creating
// or changing anything: an existing file must be writable and no directory;
// for a missing one, its directory must exist and take new files. The
// failure says why, with the host's errno. A file the run would create is
// thus created only when the run begins writing it, and a run refused before
// that leaves no file behind.
Status CheckCreatable(FileSystem& files, std::string_view path);

// CheckCreatable(files, path).ok().
bool CanCreateFile(FileSystem& files, std::string_view path);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_FILE_PROBES_H_
