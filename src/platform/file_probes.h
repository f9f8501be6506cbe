// The two file probes used before files are touched.
#ifndef QUILLPCB_PLATFORM_FILE_PROBES_H_
#define QUILLPCB_PLATFORM_FILE_PROBES_H_

#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace quill {

// True when the file can be opened for shared reading and holds at least
// one byte. Any failure gives false.
bool FileExistsNotEmpty(FileSystem& files, std::string_view path);

// Why the file at `path` cannot be read although it is there: the failure
// of its open or first read when that is not "file not found" (no
// descriptor left, access refused, a failing disk). Ok for a file that can
// be read, for an empty one and for a missing one: what a failed
// FileExistsNotEmpty met that is a fault of the host, not the file's state.
Status ReadProblem(FileSystem& files, std::string_view path);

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
