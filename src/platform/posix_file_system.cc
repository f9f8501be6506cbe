/*
 * Turns each path into a host path, then hands the work to PosixFile or the host file functions,
 * passing the path as given so that every failure names it. HostPath is the one place a path gets
 * resolved, and it consults two pieces of shared state. host_names_ holds the names registered by
 * HostNamePath, so a name is only special after that call. unmapped_drives_ gathers the drive
 * letters that failed to resolve.
 */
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

Result<std::string> PosixFileSystem::HostPath(std::string_view path) {
  // Only an exact match counts; the transparent comparator lets a string_view be looked up without
  // building a string.
  if (host_names_.contains(path)) return resolver_.ResolveHostName(path);
  DosPathResolver::Result resolved = resolver_.Resolve(path);
  if (resolved.host_path) return std::move(*resolved.host_path);
  // Each drive letter is added once: failures on D, E, then D again leave "DE".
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
  // A host name opened in a creating mode is used verbatim, skipping the case-insensitive match.
  // Reading modes still resolve it, so they find the file in any case.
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
  // Picks the same file that a creating Open would, so the check and the later open agree.
  if (host_names_.contains(path)) {
    host_path = std::string(path);
  } else {
    Result<std::string> resolved = HostPath(path);
    if (!resolved) return resolved.status();
    host_path = std::move(*resolved);
  }
  return CheckHostFileWritable(host_path, std::string(path));
}

Result<FileFacts> PosixFileSystem::Examine(std::string_view path, Links links) {
  Result<std::string> host_path = HostPath(path);
  if (!host_path) return host_path.status();
  return ExamineHostFile(*host_path, links, std::string(path));
}

Result<FileFacts> PosixFileSystem::ExamineDirectory(std::string_view path) {
  Result<std::string> host_path = HostPath(path);
  if (!host_path) return host_path.status();
  return ExamineHostDirectoryOf(*host_path, std::string(path));
}

}  // namespace quill
