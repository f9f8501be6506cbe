#include "platform/posix_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix_file.h"

namespace quill {

PosixFileSystem::PosixFileSystem(Environment& environment)
    : resolver_(environment, HostCurrentDirectory()) {}

std::string PosixFileSystem::HostNamePath(std::string_view host_name) {
  host_names_.emplace(host_name);
  return std::string(host_name);
}

Result<std::string> PosixFileSystem::HostPath(std::string_view path) {
  if (host_names_.contains(path)) return resolver_.ResolveHostName(path);
  DosPathResolver::Result resolved = resolver_.Resolve(path);
  if (resolved.host_path) return std::move(*resolved.host_path);
  if (unmapped_drives_.find(resolved.unmapped_drive) == std::string::npos) {
    unmapped_drives_ += resolved.unmapped_drive;
  }
  return Status::Error(FailureKind::kUnmappedDrive,
                       std::string(path) + ": drive not mapped to a host directory")
      .WithPath(std::string(path));
}

Result<std::unique_ptr<File>> PosixFileSystem::Open(std::string_view path, OpenMode mode) {
  // A file the user named is created under the name as typed, never written
  // into another file whose name differs only in case.
  const bool creates = mode != OpenMode::kRead && mode != OpenMode::kReadWrite;
  std::string host_path;
  if (creates && host_names_.contains(path)) {
    host_path = std::string(path);
  } else {
    Result<std::string> resolved = HostPath(path);
    if (!resolved) return resolved.status();
    host_path = std::move(*resolved);
  }
  Result<std::unique_ptr<PosixFile>> file = PosixFile::Open(host_path, mode, std::string(path));
  if (!file) return file.status();
  return std::unique_ptr<File>(std::move(*file));
}

Status PosixFileSystem::Delete(std::string_view path) {
  Result<std::string> host_path = HostPath(path);
  if (!host_path) return host_path.status();
  return DeleteHostFile(*host_path, std::string(path));
}

Result<FileTime> PosixFileSystem::ModificationTime(std::string_view path) {
  Result<std::string> host_path = HostPath(path);
  if (!host_path) return host_path.status();
  return HostModificationTime(*host_path, std::string(path));
}

std::string PosixFileSystem::CurrentDirectory() { return HostCurrentDirectory(); }

Status PosixFileSystem::CheckWritable(std::string_view path) {
  // The file an open that creates would name (see Open).
  std::string host_path;
  if (host_names_.contains(path)) {
    host_path = std::string(path);
  } else {
    Result<std::string> resolved = HostPath(path);
    if (!resolved) return resolved.status();
    host_path = std::move(*resolved);
  }
  auto failure = [&](int error_number) {
    return Status::Error(host_path + ": cannot be opened", error_number,
                         FailureKindOfErrno(error_number));
  };
  struct stat info;
  if (::stat(host_path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return failure(EISDIR);
    return ::access(host_path.c_str(), W_OK) == 0 ? Status() : failure(errno);
  }
  if (errno != ENOENT) return failure(errno);
  const size_t slash = host_path.find_last_of('/');
  const std::string directory = slash == std::string::npos ? std::string(".")
                                : slash == 0               ? std::string("/")
                                                           : host_path.substr(0, slash);
  if (::stat(directory.c_str(), &info) != 0) return failure(errno);
  if (!S_ISDIR(info.st_mode)) return failure(ENOTDIR);
  return ::access(directory.c_str(), W_OK | X_OK) == 0 ? Status() : failure(errno);
}

}  // namespace quill
