/*
 * Opens a file for reading and reads at most its first byte. An open or read failure is passed on
 * unchanged; a read of zero bytes becomes kEmpty.
 */
#include "platform/file_probes.h"

#include <cerrno>
#include <memory>
#include <string>

namespace quill {

Status CheckHoldsBytes(FileSystem& files, std::string_view path) {
  if (path.empty()) {
    return Status::Error("no file is named", ENOENT, FailureKind::kNotFound);
  }
  Result<std::unique_ptr<File>> file = files.Open(path, OpenMode::kRead);
  if (!file) return file.status();
  char first_byte;
  const Result<int64_t> got = (*file)->ReadAt(0, &first_byte, 1);
  if (!got) return got.status();
  // A failed read has already returned, so zero bytes here means the file is empty.
  if (*got == 0) {
    return Status::Error(FailureKind::kEmpty, std::string(path) + ": the file is empty")
        .WithPath(std::string(path));
  }
  return Status();
}

bool FileExistsNotEmpty(FileSystem& files, std::string_view path) {
  return CheckHoldsBytes(files, path).ok();
}

}  // namespace quill
