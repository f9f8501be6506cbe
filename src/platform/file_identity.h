// Which host file a path names, and what it is, as the file system examines
// it (FileSystem::Examine): two paths that name the same file (other
// spellings, a symbolic link, a path relative to another current directory)
// have the same identity (file_system.h).
#ifndef QUILLPCB_PLATFORM_FILE_IDENTITY_H_
#define QUILLPCB_PLATFORM_FILE_IDENTITY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quill {

// The identity of the existing file that `path` names (through `files`, so a
// DOS path goes through the drive map); a symbolic link gives the file it
// points to. nullopt when the path names no existing file.
std::optional<FileIdentity> IdentifyFile(FileSystem& files, std::string_view path);

// Where the file that `path` names lies, whether it exists or not: the
// identity of its directory and its name there, spelt as on the host.
struct FilePlace {
  FileIdentity directory;
  std::string name;
};

// nullopt when the path's directory does not exist.
std::optional<FilePlace> LocateFile(FileSystem& files, std::string_view path);
// What `path` names when that exists and is not a regular file: "a
// directory", "a FIFO", "a device" or "a socket" (a symbolic link is
// followed, so a link to /dev/null is a device). Such a thing is no message
// base or index: an open of a FIFO would wait for a writer, and a device
// takes what is written and keeps nothing. nullopt for a regular file and
// for a path that names nothing.
std::optional<std::string> IrregularFileKind(FileSystem& files, std::string_view path);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_FILE_IDENTITY_H_
