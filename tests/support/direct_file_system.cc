/*
 * Implements the FileSystem interface directly on the host. Every path turns backslashes into
 * slashes and goes to the host helpers, which also get the path as the caller named it.
 * OpenedOrNull reduces an open's Result to a file or nullptr for tests.
 */
#include "support/direct_file_system.h"

#include <utility>

#include "platform/posix_file.h"

namespace quill {
namespace {

// Each backslash becomes a slash; nothing else changes: "A\\B.DAT" becomes "A/B.DAT".
std::string WithSlashes(std::string_view path) {
  std::string host(path);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  return host;
}

}  // namespace

Result<std::unique_ptr<File>> DirectFileSystem::Open(std::string_view path, OpenMode mode) {
  Result<std::unique_ptr<PosixFile>> file =
      PosixFile::Open(WithSlashes(path), mode, std::string(path));
  if (!file) return file.status();
  // Converts the PosixFile pointer to the File interface that the result type holds.
  return std::unique_ptr<File>(std::move(*file));
}

Status DirectFileSystem::Delete(std::string_view path) {
  return DeleteHostFile(WithSlashes(path), std::string(path));
}

Result<FileTime> DirectFileSystem::ModificationTime(std::string_view path) {
  return HostModificationTime(WithSlashes(path), std::string(path));
}

// Never fails: the host path is only the slash-converted text.
Result<std::string> DirectFileSystem::HostPath(std::string_view path) { return WithSlashes(path); }

std::string DirectFileSystem::CurrentDirectory() { return HostCurrentDirectory(); }

Status DirectFileSystem::CheckWritable(std::string_view path) {
  return CheckHostFileWritable(WithSlashes(path), std::string(path));
}

Result<FileFacts> DirectFileSystem::Examine(std::string_view path, Links links) {
  return ExamineHostFile(WithSlashes(path), links, std::string(path));
}

Result<FileFacts> DirectFileSystem::ExamineDirectory(std::string_view path) {
  return ExamineHostDirectoryOf(WithSlashes(path), std::string(path));
}

std::unique_ptr<File> OpenedOrNull(Result<std::unique_ptr<File>> opened) {
  // The error Status is discarded; only whether the open worked is kept.
  return opened ? std::move(*opened) : nullptr;
}

}  // namespace quill
