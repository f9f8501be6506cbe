#include "platform/posix_file_system.h"

#include "platform/posix_file.h"

namespace quill {

PosixFileSystem::PosixFileSystem(Environment& environment, std::ostream& errors)
    : resolver_(environment, HostCurrentDirectory()), errors_(errors) {}

std::optional<std::string> PosixFileSystem::HostPath(std::string_view path) {
  DosPathResolver::Result resolved = resolver_.Resolve(path);
  if (resolved.host_path) return resolved.host_path;
  last_error_ = FileError::kUnmappedDrive;
  bool& reported = drive_reported_[resolved.unmapped_drive - 'A'];
  if (!reported) {
    reported = true;
    errors_ << "quillpcb: drive " << resolved.unmapped_drive
            << ": is not mapped to a host directory; set "
            << DriveVariableName(resolved.unmapped_drive) << "\n";
  }
  return std::nullopt;
}

std::unique_ptr<File> PosixFileSystem::Open(std::string_view path, OpenMode mode) {
  std::optional<std::string> host_path = HostPath(path);
  if (!host_path) return nullptr;
  return PosixFile::Open(*host_path, mode, &last_error_);
}

bool PosixFileSystem::Delete(std::string_view path) {
  std::optional<std::string> host_path = HostPath(path);
  return host_path && DeleteHostFile(*host_path, &last_error_);
}

std::optional<FileTime> PosixFileSystem::ModificationTime(std::string_view path) {
  std::optional<std::string> host_path = HostPath(path);
  if (!host_path) return std::nullopt;
  return HostModificationTime(*host_path, &last_error_);
}

std::string PosixFileSystem::CurrentDirectory() { return HostCurrentDirectory(); }

}  // namespace quill
