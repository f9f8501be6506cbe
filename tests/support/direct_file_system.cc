#include "support/direct_file_system.h"

#include "platform/posix_file.h"

namespace quill {
namespace {

std::string WithSlashes(std::string_view path) {
  std::string host(path);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  return host;
}

}  // namespace

std::unique_ptr<File> DirectFileSystem::Open(std::string_view path, OpenMode mode) {
  return PosixFile::Open(WithSlashes(path), mode, &last_error_);
}

bool DirectFileSystem::Delete(std::string_view path) {
  const Status deleted = DeleteHostFile(WithSlashes(path));
  if (!deleted.ok()) last_error_ = FileErrorFromErrno(deleted.systemError());
  return deleted.ok();
}

std::optional<FileTime> DirectFileSystem::ModificationTime(std::string_view path) {
  Result<FileTime> time = HostModificationTime(WithSlashes(path));
  if (!time) {
    last_error_ = FileErrorFromErrno(time.status().systemError());
    return std::nullopt;
  }
  return *time;
}

std::optional<std::string> DirectFileSystem::HostPath(std::string_view path) {
  return WithSlashes(path);
}

std::string DirectFileSystem::CurrentDirectory() { return HostCurrentDirectory(); }

}  // namespace quill
