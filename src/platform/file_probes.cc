#include "platform/file_probes.h"

namespace quill {

bool FileExistsNotEmpty(FileSystem& files, std::string_view path) {
  if (path.empty()) return false;
  Result<std::unique_ptr<File>> file = files.Open(path, OpenMode::kRead);
  if (!file) return false;
  char first_byte;
  return (*file)->ReadAt(0, &first_byte, 1) == 1;
}

bool CanCreateFile(FileSystem& files, std::string_view path) {
  if (path.empty()) return false;
  return files.Open(path, OpenMode::kReadWriteCreate).ok();
}

}  // namespace quill
