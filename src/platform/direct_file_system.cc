/*
 * Implements the file system directly on the host's POSIX calls. Each path has its backslashes
 * turned into slashes and is otherwise used as given, so relative paths resolve against the
 * process's working directory. Delete and ModificationTime record a failing errno in last_error_,
 * mapped by FileErrorFromErrno, and Open hands last_error_ to PosixFile::Open.
 */
#include "platform/direct_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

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
  if (::unlink(WithSlashes(path).c_str()) == 0) return true;
  last_error_ = FileErrorFromErrno(errno);
  return false;
}

std::optional<FileTime> DirectFileSystem::ModificationTime(std::string_view path) {
  struct stat info;
  if (::stat(WithSlashes(path).c_str(), &info) != 0) {
    last_error_ = FileErrorFromErrno(errno);
    return std::nullopt;
  }
  struct tm local;
  // Gives local time to the minute: seconds are dropped, tm_year becomes the calendar year and
  // tm_mon a month counted from 1.
  localtime_r(&info.st_mtime, &local);
  return FileTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min};
}

std::optional<std::string> DirectFileSystem::HostPath(std::string_view path) {
  return WithSlashes(path);
}

std::string DirectFileSystem::CurrentDirectory() {
  char buffer[4096];
  // A failed getcwd, for example on a path longer than the 4096-byte buffer, gives an empty
  // string.
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace quill
