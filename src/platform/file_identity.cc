#include "platform/file_identity.h"

#include <sys/stat.h>

#include <string>

namespace quill {

namespace {

std::optional<FileIdentity> IdentifyHostFile(const std::string& host_path) {
  struct stat status;
  if (::stat(host_path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(FileSystem& files, std::string_view path) {
  if (path.empty()) return std::nullopt;
  Result<std::string> host_path = files.HostPath(path);
  if (!host_path || host_path->empty()) return std::nullopt;
  return IdentifyHostFile(*host_path);
}

std::optional<FilePlace> LocateFile(FileSystem& files, std::string_view path) {
  if (path.empty()) return std::nullopt;
  Result<std::string> host_path = files.HostPath(path);
  if (!host_path || host_path->empty() || host_path->ends_with('/')) return std::nullopt;
  const size_t slash = host_path->rfind('/');
  std::string directory = ".";
  if (slash == 0) directory = "/";
  if (slash != std::string::npos && slash > 0) directory = host_path->substr(0, slash);
  std::optional<FileIdentity> identity = IdentifyHostFile(directory);
  if (!identity) return std::nullopt;
  return FilePlace{*identity, host_path->substr(slash == std::string::npos ? 0 : slash + 1)};
}

}  // namespace quill
