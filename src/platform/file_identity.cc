#include "platform/file_identity.h"

#include <sys/stat.h>

#include <string>

namespace quill {

std::optional<FileIdentity> IdentifyFile(FileSystem& files, std::string_view path) {
  if (path.empty()) return std::nullopt;
  Result<std::string> host_path = files.HostPath(path);
  if (!host_path || host_path->empty()) return std::nullopt;
  struct stat status;
  if (::stat(host_path->c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace quill
