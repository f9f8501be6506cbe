#include "platform/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix_signals.h"

namespace quill {
namespace {

// Sets (F_WRLCK) or releases (F_UNLCK) a record lock on a byte range,
// without waiting.
bool SetRecordLock(int fd, short type, int64_t offset, int64_t length) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  return ::fcntl(fd, F_SETLK, &lock) == 0;
}

// True when a call that failed with `error_number` is to be made again: a
// signal cut it short (a read or write waiting on a pipe, a FIFO or a
// terminal), and the signal does not ask the run to end.
bool RetryAfter(int error_number) { return error_number == EINTR && !InterruptSignalPending(); }

// Once a signal has asked the run to end, nothing waits on a partner any
// more: a FIFO or a device is not opened (false, errno EINTR), and reads and
// writes of one no longer wait (they fail where they would, errno EINTR).
// Regular files are opened, read and written as ever, so that the run can
// finish what it was writing.
bool MayOpenWhileEnding(const std::string& host_path) {
  struct stat info;
  if (!InterruptSignalPending() || ::stat(host_path.c_str(), &info) != 0 || S_ISREG(info.st_mode) ||
      S_ISDIR(info.st_mode)) {
    return true;
  }
  errno = EINTR;
  return false;
}

void StopWaitingWhileEnding(int fd) {
  struct stat info;
  if (!InterruptSignalPending() || ::fstat(fd, &info) != 0 || S_ISREG(info.st_mode)) return;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// errno for a call that failed: EINTR in place of EAGAIN once a signal asked
// the run to end (a call that would have waited).
int EndingErrno(int error_number) {
  return error_number == EAGAIN && InterruptSignalPending() ? EINTR : error_number;
}

// After a write that took only part of its bytes (a pipe whose reader
// stopped reading takes what its buffer holds, then the wait for the rest is
// cut short by a signal): false, errno EINTR, when the signal asks the run
// to end; the rest is then not written.
bool StillWriting() {
  if (!InterruptSignalPending()) return true;
  errno = EINTR;
  return false;
}

// A failed host call on `host_path`: "<host path>: <what>", the errno
// `error_number` and its kind, concerning the file the run named `named`
// (the host path when empty).
Status HostFailure(const std::string& host_path, std::string_view what, int error_number,
                   std::string named) {
  return Status::Error(host_path + ": " + std::string(what), error_number,
                       FailureKindOfErrno(error_number))
      .WithPath(named.empty() ? host_path : std::move(named));
}

}  // namespace

Status PosixFile::Failure(const char* done, int error_number) const {
  return HostFailure(hostPath_, std::string("cannot be ") + done, EndingErrno(error_number),
                     named_);
}

FailureKind FailureKindOfErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
      return FailureKind::kNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureKind::kNoSpace;
    case EACCES:
    case EISDIR:
    case EPERM:
    case EROFS:
      return FailureKind::kAccess;
    case EIO:
      return FailureKind::kIo;
    case EEXIST:
      return FailureKind::kExists;
    case EINTR:
      return FailureKind::kInterrupted;
    default:
      return FailureKind::kOther;
  }
}

Result<FileTime> HostModificationTime(const std::string& host_path, std::string named) {
  struct stat info;
  if (::stat(host_path.c_str(), &info) != 0) {
    const int error_number = errno;
    return HostFailure(host_path, "cannot be examined", error_number, std::move(named));
  }
  struct tm local;
  if (localtime_r(&info.st_mtime, &local) == nullptr) {
    return Status::Error(host_path + ": modification time out of range")
        .WithPath(named.empty() ? host_path : std::move(named));
  }
  return FileTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     static_cast<int64_t>(info.st_mtime)};
}

Status DeleteHostFile(const std::string& host_path, std::string named) {
  if (::unlink(host_path.c_str()) == 0) return Status();
  const int error_number = errno;
  return HostFailure(host_path, "cannot be deleted", error_number, std::move(named));
}

namespace {

// The directory that holds the host file `host_path`, and the file's name in
// it.
std::pair<std::string, std::string> SplitHostPath(const std::string& host_path) {
  const size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return {".", host_path};
  return {slash == 0 ? std::string("/") : host_path.substr(0, slash), host_path.substr(slash + 1)};
}

FileFacts FactsOf(const struct stat& info) {
  FileType type = FileType::kDevice;
  if (S_ISREG(info.st_mode)) type = FileType::kRegular;
  if (S_ISDIR(info.st_mode)) type = FileType::kDirectory;
  if (S_ISFIFO(info.st_mode)) type = FileType::kFifo;
  if (S_ISSOCK(info.st_mode)) type = FileType::kSocket;
  if (S_ISLNK(info.st_mode)) type = FileType::kSymbolicLink;
  return FileFacts{
      type, FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)}};
}

}  // namespace

Status CheckHostFileWritable(const std::string& host_path, std::string named) {
  auto refused = [&](int error_number) {
    return HostFailure(host_path, "cannot be opened for writing", error_number, named);
  };
  if (host_path.empty()) return refused(ENOENT);
  // The access of this process as an open meets it: its effective IDs.
  struct stat info;
  if (::stat(host_path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return refused(EISDIR);
    if (::faccessat(AT_FDCWD, host_path.c_str(), W_OK, AT_EACCESS) != 0) return refused(errno);
    return Status();
  }
  if (errno != ENOENT) return refused(errno);
  // A new file (a name too long for a file fails the look above): its
  // directory must be there and take it.
  const auto [directory, name] = SplitHostPath(host_path);
  if (name.empty()) return refused(EISDIR);
  if (::stat(directory.c_str(), &info) != 0) return refused(errno);
  if (!S_ISDIR(info.st_mode)) return refused(ENOTDIR);
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return refused(errno);
  }
  return Status();
}

Result<FileFacts> ExamineHostFile(const std::string& host_path, Links links, std::string named) {
  struct stat info;
  const int examined = links == Links::kFollow ? ::stat(host_path.c_str(), &info)
                                               : ::lstat(host_path.c_str(), &info);
  if (examined != 0) {
    const int error_number = errno;
    return HostFailure(host_path, "cannot be examined", error_number, std::move(named));
  }
  return FactsOf(info);
}

Result<FileFacts> ExamineHostDirectoryOf(const std::string& host_path, std::string named) {
  return ExamineHostFile(SplitHostPath(host_path).first, Links::kFollow, std::move(named));
}

std::string HostCurrentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

Result<std::unique_ptr<PosixFile>> PosixFile::Open(const std::string& host_path, OpenMode mode,
                                                   std::string named) {
  if (named.empty()) named = host_path;
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kReadWriteCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::kWriteTruncate:
      // Cut below, and only a file that holds bytes.
      flags |= O_WRONLY | O_CREAT;
      break;
    case OpenMode::kAppend:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      break;
    case OpenMode::kCreateNew:
      flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
  }
  // An open waits for a partner on a FIFO (and may on a device): a signal
  // that asks the run to end cuts the wait short, and the open fails.
  int fd = -1;
  if (MayOpenWhileEnding(host_path)) {
    do {
      fd = ::open(host_path.c_str(), flags, 0666);
    } while (fd < 0 && RetryAfter(errno));
  }
  if (fd < 0) {
    const int error_number = errno;
    return HostFailure(host_path, "cannot be opened", error_number, named);
  }
  // A directory opens only for reading (with write access the open itself
  // fails), and is no file of ours: refused as the other modes refuse it.
  struct stat info;
  if (mode == OpenMode::kRead && (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
    ::close(fd);
    return HostFailure(host_path, "is a directory", EISDIR, named);
  }
  // A file is cut to length 0 only when it holds bytes: ext4 writes a file
  // that was cut to length 0 back to the disk as it is closed (its guard for
  // files rewritten in place), and the output file the run created empty a
  // moment before needs no such flush of everything written into it.
  if (mode == OpenMode::kWriteTruncate &&
      (::fstat(fd, &info) != 0 ||
       (S_ISREG(info.st_mode) && info.st_size > 0 && ::ftruncate(fd, 0) != 0))) {
    const int error_number = errno;
    ::close(fd);
    return HostFailure(host_path, "cannot be cut to length 0", error_number, named);
  }
  return std::unique_ptr<PosixFile>(
      new PosixFile(fd, mode == OpenMode::kAppend, host_path, std::move(named)));
}

PosixFile::~PosixFile() { ::close(fd_); }

Result<int64_t> PosixFile::ReadAt(int64_t offset, void* buffer, size_t n) {
  if (offset < 0) return Failure("read", EINVAL);
  StopWaitingWhileEnding(fd_);
  size_t done = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (done < n) {
    ssize_t got = ::pread(fd_, bytes + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (RetryAfter(errno)) continue;
      return Failure("read", errno);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

Status PosixFile::WriteAt(int64_t offset, const void* data, size_t n) {
  if (offset < 0) return Failure("written", EINVAL);
  StopWaitingWhileEnding(fd_);
  size_t done = 0;
  const auto* bytes = static_cast<const char*>(data);
  while (done < n) {
    ssize_t put = ::pwrite(fd_, bytes + done, n - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (RetryAfter(errno)) continue;
      return Failure("written", errno);
    }
    if (put == 0) return Failure("written", EIO);
    done += static_cast<size_t>(put);
    if (done < n && !StillWriting()) return Failure("written", errno);
  }
  return Status();
}

Status PosixFile::Append(const void* data, size_t n) {
  StopWaitingWhileEnding(fd_);
  size_t done = 0;
  const auto* bytes = static_cast<const char*>(data);
  // Without O_APPEND (a file opened for reading and writing) the end is
  // taken once; each write then continues where the last one stopped. A pipe
  // or a terminal has no end to seek: it is written in sequence.
  bool appending = appending_;
  off_t end = appending ? 0 : ::lseek(fd_, 0, SEEK_END);
  if (end < 0) {
    if (errno != ESPIPE) return Failure("written", errno);
    appending = true;
  }
  while (done < n) {
    ssize_t put = appending ? ::write(fd_, bytes + done, n - done)
                            : ::pwrite(fd_, bytes + done, n - done, end + static_cast<off_t>(done));
    if (put < 0) {
      if (RetryAfter(errno)) continue;
      return Failure("written", errno);
    }
    if (put == 0) return Failure("written", EIO);
    done += static_cast<size_t>(put);
    if (done < n && !StillWriting()) return Failure("written", errno);
  }
  return Status();
}

Result<int64_t> PosixFile::Length() {
  struct stat info;
  if (::fstat(fd_, &info) != 0) return Failure("measured", errno);
  return static_cast<int64_t>(info.st_size);
}

Status PosixFile::Truncate(int64_t length) {
  if (length < 0) return Failure("cut", EINVAL);
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return Failure("cut", errno);
  return Status();
}

Status PosixFile::Sync() {
  if (::fsync(fd_) != 0) return Failure("forced to the disk", errno);
  return Status();
}

void PosixFile::StartWriteBack(int64_t offset, int64_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
  // A failure leaves the bytes to the Sync that follows.
  if (offset >= 0 && length > 0) {
    ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length),
                      SYNC_FILE_RANGE_WRITE);
  }
#else
  (void)offset;
  (void)length;
#endif
}

bool PosixFile::TryLockRange(int64_t offset, int64_t length) {
  return SetRecordLock(fd_, F_WRLCK, offset, length);
}

void PosixFile::UnlockRange(int64_t offset, int64_t length) {
  SetRecordLock(fd_, F_UNLCK, offset, length);
}

}  // namespace quill
