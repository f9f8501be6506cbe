#include "support/direct_file_system.h"

#include <utility>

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
  Result<std::unique_ptr<PosixFile>> file = PosixFile::Open(WithSlashes(path), mode);
  last_error_ = FileErrorOf(file.status());
  if (!file) return nullptr;
  return std::move(*file);
}

bool DirectFileSystem::Delete(std::string_view path) {
  const Status deleted = DeleteHostFile(WithSlashes(path));
  if (!deleted.ok()) last_error_ = FileErrorOf(deleted);
  return deleted.ok();
}

std::optional<FileTime> DirectFileSystem::ModificationTime(std::string_view path) {
  Result<FileTime> time = HostModificationTime(WithSlashes(path));
  if (!time) {
    last_error_ = FileErrorOf(time.status());
    return std::nullopt;
  }
  return *time;
}

std::optional<std::string> DirectFileSystem::HostPath(std::string_view path) {
  return WithSlashes(path);
}

std::string DirectFileSystem::CurrentDirectory() { return HostCurrentDirectory(); }

}  // namespace quill
