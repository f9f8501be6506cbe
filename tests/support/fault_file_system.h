// A FileSystem that passes every call to another one, counts the operations
// by kind, and makes chosen ones fail: a full disk or an I/O error at any
// point of a run. A test first runs with counting only, then fails each
// counted operation in turn.
//
// The files it opens are wrapped, so their reads, writes and other calls are
// counted and can fail too. It must outlive every file it opened.
#ifndef QUILLPCB_TESTS_SUPPORT_FAULT_FILE_SYSTEM_H_
#define QUILLPCB_TESTS_SUPPORT_FAULT_FILE_SYSTEM_H_

#include <array>
#include <cstdint>

#include "platform/file_system_wrapper.h"

namespace quill {

enum class FileOperation {
  kOpen,      // FileSystem::Open
  kRead,      // File::ReadAt
  kWrite,     // File::WriteAt and File::Append
  kLength,    // File::Length
  kTruncate,  // File::Truncate
  kSync,      // File::Sync
  kDelete,    // FileSystem::Delete
  kLock,      // File::TryLockRange
  kExamine,   // FileSystem::Examine, ExamineDirectory and CheckWritable
};
inline constexpr int kFileOperationKinds = 9;

class FaultInjectionFileSystem : public FileSystemWrapper {
 public:
  explicit FaultInjectionFileSystem(FileSystem& target) : FileSystemWrapper(target) {}

  // Operations of `kind` so far (since construction or ResetCounts).
  int64_t Count(FileOperation kind) const { return kinds_[Index(kind)].count; }
  // Sets every count back to 0; the faults stay armed.
  void ResetCounts();

  // Makes the `nth` operation of `kind` (1-based, in the counting above) fail
  // with `error` (the kind of the failed call's Status); the operations after
  // it succeed again.
  void FailNth(FileOperation kind, int64_t nth, FailureKind error);
  // Makes the `nth` operation of `kind` and every later one fail.
  void FailFrom(FileOperation kind, int64_t nth, FailureKind error);
  // Disarms every fault.
  void ClearFaults();

  // Counts one operation of `kind`. The fault's error when it is to fail,
  // kNone otherwise. Used by the wrapped files.
  FailureKind CountAndCheck(FileOperation kind);

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override;
  Status Delete(std::string_view path) override;
  Status CheckWritable(std::string_view path) override;
  Result<FileFacts> Examine(std::string_view path, Links links) override;
  Result<FileFacts> ExamineDirectory(std::string_view path) override;

 private:
  struct Kind {
    int64_t count = 0;
    int64_t fail_from = 0;  // 0: no fault armed
    bool fail_only_once = false;
    FailureKind error = FailureKind::kNone;
  };
  static size_t Index(FileOperation kind) { return static_cast<size_t>(kind); }

  std::array<Kind, kFileOperationKinds> kinds_;
};

}  // namespace quill

#endif  // QUILLPCB_TESTS_SUPPORT_FAULT_FILE_SYSTEM_H_
