// The two file probes used before files are touched.
#ifndef QUILLPCB_PLATFORM_FILE_PROBES_H_
#define QUILLPCB_PLATFORM_FILE_PROBES_H_

#include <string_view>

#include "platform/file_system.h"

namespace quill {

// True when the file can be opened for shared reading and holds at least
// one byte. Any failure gives false.
bool FileExistsNotEmpty(FileSystem& files, std::string_view path);

// True when the file can be opened for reading and writing; a missing file is
// created empty, an existing one keeps its contents.
bool CanCreateFile(FileSystem& files, std::string_view path);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_FILE_PROBES_H_
