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

std::optional<std::string> IrregularFileKind(FileSystem& files, std::string_view path) {
  if (path.empty()) return std::nullopt;
  Result<std::string> host_path = files.HostPath(path);
  if (!host_path || host_path->empty()) return std::nullopt;
  struct stat status;
  if (::stat(host_path->c_str(), &status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
  if (S_ISDIR(status.st_mode)) return "a directory";
  if (S_ISFIFO(status.st_mode)) return "a FIFO";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  return "a device";
}

}  // namespace quill
