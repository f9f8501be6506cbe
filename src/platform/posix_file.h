// A host file opened with POSIX calls: the File of the real file systems.
#ifndef QUILLPCB_PLATFORM_POSIX_FILE_H_
#define QUILLPCB_PLATFORM_POSIX_FILE_H_

#include <memory>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/status.h"

namespace quill {

class PosixFile : public File {
 public:
  // Opens the host file `host_path`, or says why it could not (with the
  // host's errno; a directory gives EISDIR in every mode). The failures of
  // the open and of the file's calls concern `named`, the path the run named
  // the file by (the host path itself when empty).
  static Result<std::unique_ptr<PosixFile>> Open(const std::string& host_path, OpenMode mode,
                                                 std::string named = {});
  ~PosixFile() override;

  Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n) override;
  Status WriteAt(int64_t offset, const void* data, size_t n) override;
  Status Append(const void* data, size_t n) override;
  Result<int64_t> Length() override;
  Status Truncate(int64_t length) override;
  Status Sync() override;
  void StartWriteBack(int64_t offset, int64_t length) override;
  bool TryLockRange(int64_t offset, int64_t length) override;
  void UnlockRange(int64_t offset, int64_t length) override;

 private:
  PosixFile(int fd, bool appending, std::string host_path, std::string named)
      : fd_(fd), appending_(appending), hostPath_(std::move(host_path)), named_(std::move(named)) {}
  // The failure of a call on the file that failed with `error_number`:
  // "<host path>: cannot be <done>".
  Status Failure(const char* done, int error_number) const;

  int fd_;
  bool appending_;  // opened with O_APPEND: every write goes to the end
  std::string hostPath_;
  std::string named_;  // the path the run named the file by
};

// The FailureKind for an errno value (kOther for 0, no system error). The
// failures below carry it as their kind. A file grown beyond the host's
// file-size limit (EFBIG) is a full disk to its writer.
FailureKind FailureKindOfErrno(int error_number);

// Local modification time of the host file `host_path`, or why it could not
// be had (with the host's errno; the failure concerns `named`, as Open).
Result<FileTime> HostModificationTime(const std::string& host_path, std::string named = {});

// Deletes the host file `host_path` (a failure concerns `named`, as Open).
Status DeleteHostFile(const std::string& host_path, std::string named = {});

// FileSystem::CheckWritable, Examine and ExamineDirectory for the host file
// `host_path` (a failure concerns `named`, as Open).
Status CheckHostFileWritable(const std::string& host_path, std::string named = {});
Result<FileFacts> ExamineHostFile(const std::string& host_path, Links links,
                                  std::string named = {});
Result<FileFacts> ExamineHostDirectoryOf(const std::string& host_path, std::string named = {});

// The host's current directory ("" when it cannot be read).
std::string HostCurrentDirectory();

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_POSIX_FILE_H_
