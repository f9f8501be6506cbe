#include "platform/posix_file_system.h"

#include <utility>

#include "platform/posix_file.h"

namespace quill {

PosixFileSystem::PosixFileSystem(Environment& environment)
    : resolver_(environment, HostCurrentDirectory()) {}

std::string PosixFileSystem::HostNamePath(std::string_view host_name) {
  host_names_.emplace(host_name);
  return std::string(host_name);
}

std::optional<std::string> PosixFileSystem::HostPath(std::string_view path) {
  if (host_names_.contains(path)) return resolver_.ResolveHostName(path);
  DosPathResolver::Result resolved = resolver_.Resolve(path);
  if (resolved.host_path) return resolved.host_path;
  last_error_ = FileError::kUnmappedDrive;
  if (unmapped_drives_.find(resolved.unmapped_drive) == std::string::npos) {
    unmapped_drives_ += resolved.unmapped_drive;
  }
  return std::nullopt;
}

std::unique_ptr<File> PosixFileSystem::Open(std::string_view path, OpenMode mode) {
  // A file the user named is created under the name as typed, never written
  // into another file whose name differs only in case.
  const bool creates = mode != OpenMode::kRead && mode != OpenMode::kReadWrite;
  std::optional<std::string> host_path;
  if (creates && host_names_.contains(path)) {
    host_path = std::string(path);
  } else {
    host_path = HostPath(path);
    if (!host_path) return nullptr;
  }
  Result<std::unique_ptr<PosixFile>> file = PosixFile::Open(*host_path, mode);
  last_error_ = FileErrorOf(file.status());
  if (!file) return nullptr;
  return std::move(*file);
}

bool PosixFileSystem::Delete(std::string_view path) {
  std::optional<std::string> host_path = HostPath(path);
  if (!host_path) return false;
  const Status deleted = DeleteHostFile(*host_path);
  if (!deleted.ok()) last_error_ = FileErrorOf(deleted);
  return deleted.ok();
}

std::optional<FileTime> PosixFileSystem::ModificationTime(std::string_view path) {
  std::optional<std::string> host_path = HostPath(path);
  if (!host_path) return std::nullopt;
  Result<FileTime> time = HostModificationTime(*host_path);
  if (!time) {
    last_error_ = FileErrorOf(time.status());
    return std::nullopt;
  }
  return *time;
}

std::string PosixFileSystem::CurrentDirectory() { return HostCurrentDirectory(); }

}  // namespace quill
