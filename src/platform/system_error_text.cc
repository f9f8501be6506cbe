#include "platform/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace quill {

std::string SystemErrorText(FileError error) {
  switch (error) {
    case FileError::kNone:
      return "no error";
    case FileError::kNotFound:
      return std::strerror(ENOENT);
    case FileError::kNoSpace:
      return std::strerror(ENOSPC);
    case FileError::kIo:
      return std::strerror(EIO);
    case FileError::kAccess:
      return std::strerror(EACCES);
    case FileError::kUnmappedDrive:
      return "drive not mapped to a host directory";
    case FileError::kInterrupted:
      return std::strerror(EINTR);
    case FileError::kExists:
      return std::strerror(EEXIST);
    case FileError::kOther:
      break;
  }
  return "the system refused it";
}

std::string SystemErrorText(const Status& failure) {
  if (failure.systemError() != 0) return std::strerror(failure.systemError());
  return SystemErrorText(failure.kind());
}

}  // namespace quill
