/*
 * Examines a path through the FileSystem and reports which file it names, where it lies, or what
 * kind of non-regular thing it is. An empty path or a failing examination gives nullopt.
 */
#include "platform/file_identity.h"

#include <string>

namespace quill {

std::optional<FileIdentity> IdentifyFile(FileSystem& files, std::string_view path) {
  if (path.empty()) return std::nullopt;
  Result<FileFacts> facts = files.Examine(path, Links::kFollow);
  if (!facts) return std::nullopt;
  return facts->identity;
}

std::optional<FilePlace> LocateFile(FileSystem& files, std::string_view path) {
  if (path.empty()) return std::nullopt;
  Result<std::string> host_path = files.HostPath(path);
  // A host path that is empty or ends in '/' has no last name to take.
  if (!host_path || host_path->empty() || host_path->ends_with('/')) return std::nullopt;
  Result<FileFacts> directory = files.ExamineDirectory(path);
  if (!directory) return std::nullopt;
  // The name is whatever follows the last '/'. With no '/', rfind gives npos and npos + 1 wraps to
  // 0, so the whole host path is the name.
  return FilePlace{directory->identity, host_path->substr(host_path->rfind('/') + 1)};
}

std::optional<std::string> IrregularFileKind(FileSystem& files, std::string_view path) {
  if (path.empty()) return std::nullopt;
  Result<FileFacts> facts = files.Examine(path, Links::kFollow);
  if (!facts) return std::nullopt;
  switch (facts->type) {
    case FileType::kRegular:
      return std::nullopt;
    case FileType::kDirectory:
      return "a directory";
    case FileType::kFifo:
      return "a FIFO";
    case FileType::kSocket:
      return "a socket";
    // kDevice and kSymbolicLink both leave the switch and give "a device".
    case FileType::kDevice:
    case FileType::kSymbolicLink:
      break;
  }
  return "a device";
}

}  // namespace quill
