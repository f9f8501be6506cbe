// A host file opened with POSIX calls: the File of the real file systems.
#ifndef QUILLPCB_PLATFORM_POSIX_FILE_H_
#define QUILLPCB_PLATFORM_POSIX_FILE_H_

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/status.h"

namespace quill {

class PosixFile : public File {
 public:
  // Opens the host file `host_path`, or says why it could not (with the
  // host's errno; a directory gives EISDIR in every mode).
  static Result<std::unique_ptr<PosixFile>> Open(const std::string& host_path, OpenMode mode);
  ~PosixFile() override;

  int64_t ReadAt(int64_t offset, void* buffer, size_t n) override;
  bool WriteAt(int64_t offset, const void* data, size_t n) override;
  bool Append(const void* data, size_t n) override;
  int64_t Length() override;
  bool Truncate(int64_t length) override;
  bool Sync() override;
  void StartWriteBack(int64_t offset, int64_t length) override;
  bool TryLockRange(int64_t offset, int64_t length) override;
  void UnlockRange(int64_t offset, int64_t length) override;
  int errorNumber() const override { return error_; }

 private:
  PosixFile(int fd, bool appending) : fd_(fd), appending_(appending) {}
  // Keeps errno as the file's last error; `result` passes through.
  template <typename T>
  T Failed(T result);

  int fd_;
  bool appending_;  // opened with O_APPEND: every write goes to the end
  int error_ = 0;
};

// The FailureKind for an errno value (kOther for 0, no system error). The
// failures below carry it as their kind. A file grown beyond the host's
// file-size limit (EFBIG) is a full disk to its writer.
FailureKind FailureKindOfErrno(int error_number);

// Local modification time of the host file `host_path`, or why it could not
// be had (with the host's errno).
Result<FileTime> HostModificationTime(const std::string& host_path);

// Deletes the host file `host_path`.
Status DeleteHostFile(const std::string& host_path);

// The host's current directory ("" when it cannot be read).
std::string HostCurrentDirectory();

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_POSIX_FILE_H_
