// Which host file a path names, as the host itself tells files apart: its
// device and inode. Two paths that name the same file (other spellings, a
// symbolic link, a path relative to another current directory) have the same
// identity.
#ifndef QUILLPCB_PLATFORM_FILE_IDENTITY_H_
#define QUILLPCB_PLATFORM_FILE_IDENTITY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quill {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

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

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_FILE_IDENTITY_H_
