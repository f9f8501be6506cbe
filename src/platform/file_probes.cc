#include "platform/file_probes.h"

namespace quill {

bool FileExistsNotEmpty(FileSystem& files, std::string_view path) {
  if (path.empty()) return false;
  auto file = files.Open(path, OpenMode::kRead);
  if (file == nullptr) return false;
  char first_byte;
  return file->ReadAt(0, &first_byte, 1) == 1;
}

bool CanCreateFile(FileSystem& files, std::string_view path) {
  if (path.empty()) return false;
  return files.Open(path, OpenMode::kReadWriteCreate) != nullptr;
}

}  // namespace quill
