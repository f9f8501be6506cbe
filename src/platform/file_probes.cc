#include "platform/file_probes.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix_file.h"

namespace quill {
namespace {

Status CannotCreate(const std::string& host_path, int error_number) {
  return Status::Error(host_path + ": cannot be created", error_number,
                       FailureKindOfErrno(error_number));
}

}  // namespace

Status CheckHoldsBytes(FileSystem& files, std::string_view path) {
  if (path.empty()) {
    return Status::Error("no file is named", ENOENT, FailureKind::kNotFound);
  }
  Result<std::unique_ptr<File>> file = files.Open(path, OpenMode::kRead);
  if (!file) return file.status();
  char first_byte;
  const Result<int64_t> got = (*file)->ReadAt(0, &first_byte, 1);
  if (!got) return got.status();
  if (*got == 0) {
    return Status::Error(FailureKind::kEmpty, std::string(path) + ": the file is empty")
        .WithPath(std::string(path));
  }
  return Status();
}

bool FileExistsNotEmpty(FileSystem& files, std::string_view path) {
  return CheckHoldsBytes(files, path).ok();
}

Status CheckCreatable(FileSystem& files, std::string_view path) {
  if (path.empty()) return CannotCreate("", ENOENT);
  Result<std::string> resolved = files.HostPath(path);
  if (!resolved) return resolved.status();
  const std::string& host_path = *resolved;
  struct stat info;
  if (::stat(host_path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return CannotCreate(host_path, EISDIR);
    if (::faccessat(AT_FDCWD, host_path.c_str(), W_OK, AT_EACCESS) != 0) {
      return CannotCreate(host_path, errno);
    }
    return Status();
  }
  if (errno != ENOENT) return CannotCreate(host_path, errno);
  // A new file: its directory must be there and take it.
  const size_t slash = host_path.find_last_of('/');
  const std::string name = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
  std::string directory = slash == std::string::npos ? "." : host_path.substr(0, slash);
  if (directory.empty()) directory = "/";
  if (name.empty()) return CannotCreate(host_path, EISDIR);
  if (name.size() > NAME_MAX) return CannotCreate(host_path, ENAMETOOLONG);
  if (::stat(directory.c_str(), &info) != 0) return CannotCreate(host_path, errno);
  if (!S_ISDIR(info.st_mode)) return CannotCreate(host_path, ENOTDIR);
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return CannotCreate(host_path, errno);
  }
  return Status();
}

bool CanCreateFile(FileSystem& files, std::string_view path) {
  return CheckCreatable(files, path).ok();
}

}  // namespace quill
