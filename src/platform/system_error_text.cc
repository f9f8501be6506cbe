/*
 * Turns a failed Status into text for a sysop: strerror for its errno when set, else a fixed text
 * per FailureKind, after the host path it concerns, or an unmapped drive's hint.
 */
#include "platform/system_error_text.h"

#include <cerrno>
#include <cstring>

#include "platform/dos_path_resolver.h"

namespace quill {

std::string SystemErrorText(FailureKind error) {
  switch (error) {
    case FailureKind::kNone:
      return "no error";
    case FailureKind::kNotFound:
      return std::strerror(ENOENT);
    case FailureKind::kEmpty:
      return "the file is empty";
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
  // A system error outranks the kind: a kNotFound failure carrying EACCES reads as the EACCES
  // text.
  if (failure.systemError() != 0) return std::strerror(failure.systemError());
  return SystemErrorText(failure.kind());
}

std::string HostPathText(FileSystem& files, std::string_view path) {
  Result<std::string> host_path = files.HostPath(path);
  // A path HostPath cannot map is shown as the run named it.
  return host_path ? *host_path : std::string(path);
}

std::string DescribeFileFailure(FileSystem& files, const Status& failure) {
  const std::string& path = failure.path();
  // The hint needs a drive letter; an unmapped-drive failure whose path has none falls through to
  // the general text.
  if (failure.kind() == FailureKind::kUnmappedDrive && DriveLetterOf(path) != 0) {
    return UnmappedDriveHint(DriveLetterOf(path));
  }
  if (path.empty()) return SystemErrorText(failure);
  return HostPathText(files, path) + ": " + SystemErrorText(failure);
}

}  // namespace quill
