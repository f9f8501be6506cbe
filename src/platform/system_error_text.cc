#include "platform/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace quill {

std::string SystemErrorText(FailureKind error) {
  switch (error) {
    case FailureKind::kNone:
      return "no error";
    case FailureKind::kNotFound:
      return std::strerror(ENOENT);
    case FailureKind::kNoSpace:
      return std::strerror(ENOSPC);
    case FailureKind::kIo:
      return std::strerror(EIO);
    case FailureKind::kAccess:
      return std::strerror(EACCES);
    case FailureKind::kUnmappedDrive:
      return "drive not mapped to a host directory";
    case FailureKind::kInterrupted:
      return std::strerror(EINTR);
    case FailureKind::kExists:
      return std::strerror(EEXIST);
    case FailureKind::kOther:
      break;
  }
  return "the system refused it";
}

std::string SystemErrorText(const Status& failure) {
  if (failure.systemError() != 0) return std::strerror(failure.systemError());
  return SystemErrorText(failure.kind());
}

}  // namespace quill
