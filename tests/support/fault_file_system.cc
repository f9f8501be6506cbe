/*
 * FaultInjectionFileSystem counts operations by kind in kinds_ and consults CountAndCheck before
 * each one. Open and Delete check before calling the target; open files are wrapped in a
 * FaultInjectionFile that checks before each read, write, length, truncate, sync and lock. A check
 * that returns a failure kind turns into an error Status naming the path, and the real call is
 * skipped. Faults are armed with FailNth or FailFrom and disarmed with ClearFaults; counts keep
 * running across arming.
 */
#include "support/fault_file_system.h"

#include <cerrno>
#include <string>

namespace quill {
namespace {

// The errno the host gives for a failure of `kind`.
int ErrnoOf(FailureKind kind) {
  switch (kind) {
    case FailureKind::kNoSpace:
      return ENOSPC;
    case FailureKind::kAccess:
      return EACCES;
    case FailureKind::kNotFound:
      return ENOENT;
    default:
      // kOther and any other kind map to EIO.
      return EIO;
  }
}

// The failure of an operation the test made fail, on `path`: an open or a
// delete gives the kind alone; a call on an open file also the errno the
// host gives for that kind.
Status Injected(FailureKind kind, std::string_view what, const std::string& path,
                int error_number = 0) {
  // Open and delete failures pass the default error_number of 0.
  return Status::Error(path + ": " + std::string(what) + " failed (injected)", error_number, kind)
      .WithPath(path);
}

class FaultInjectionFile : public FileWrapper {
 public:
  FaultInjectionFile(FaultInjectionFileSystem& file_system, std::unique_ptr<File> target,
                     std::string path)
      : FileWrapper(std::move(target)), file_system_(file_system), path_(std::move(path)) {}

  Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n) override {
    if (Status fault = Fault(FileOperation::kRead, "read"); !fault.ok()) return fault;
    return FileWrapper::ReadAt(offset, buffer, n);
  }
  Status WriteAt(int64_t offset, const void* data, size_t n) override {
    if (Status fault = Fault(FileOperation::kWrite, "write"); !fault.ok()) return fault;
    return FileWrapper::WriteAt(offset, data, n);
  }
  Status Append(const void* data, size_t n) override {
    if (Status fault = Fault(FileOperation::kWrite, "write"); !fault.ok()) return fault;
    return FileWrapper::Append(data, n);
  }
  Result<int64_t> Length() override {
    if (Status fault = Fault(FileOperation::kLength, "length"); !fault.ok()) return fault;
    return FileWrapper::Length();
  }
  Status Truncate(int64_t length) override {
    if (Status fault = Fault(FileOperation::kTruncate, "truncate"); !fault.ok()) return fault;
    return FileWrapper::Truncate(length);
  }
  Status Sync() override {
    if (Status fault = Fault(FileOperation::kSync, "sync"); !fault.ok()) return fault;
    return FileWrapper::Sync();
  }
  bool TryLockRange(int64_t offset, int64_t length) override {
    // A lock has no Status to return, so an injected fault shows only as false.
    if (!Fault(FileOperation::kLock, "lock").ok()) return false;
    return FileWrapper::TryLockRange(offset, length);
  }

 private:
  // Counts the operation; its injected failure when it is to fail.
  Status Fault(FileOperation operation, std::string_view what) {
    const FailureKind kind = file_system_.CountAndCheck(operation);
    if (kind == FailureKind::kNone) return Status();
    return Injected(kind, what, path_, ErrnoOf(kind));
  }

  FaultInjectionFileSystem& file_system_;
  // Kept for the injected error messages.
  std::string path_;  // as the run named the file
};

}  // namespace

void FaultInjectionFileSystem::ResetCounts() {
  // Only counts are reset; fail_from, fail_only_once and error stay as they are.
  for (Kind& kind : kinds_) kind.count = 0;
}

void FaultInjectionFileSystem::FailNth(FileOperation kind, int64_t nth, FailureKind error) {
  // The current count is kept, so nth still counts from construction or ResetCounts: FailNth with
  // an nth at or below the count so far never fires.
  kinds_[Index(kind)] = Kind{kinds_[Index(kind)].count, nth, true, error};
}

void FaultInjectionFileSystem::FailFrom(FileOperation kind, int64_t nth, FailureKind error) {
  kinds_[Index(kind)] = Kind{kinds_[Index(kind)].count, nth, false, error};
}

void FaultInjectionFileSystem::ClearFaults() {
  for (Kind& kind : kinds_) kind = Kind{kind.count, 0, false, FailureKind::kNone};
}

// Counting comes first, so failed operations are counted too. With FailNth(kWrite, 3, kNoSpace),
// writes 1 and 2 pass, write 3 gets kNoSpace and write 4 passes; with FailFrom, write 4 and every
// later one fail as well.
FailureKind FaultInjectionFileSystem::CountAndCheck(FileOperation operation) {
  Kind& kind = kinds_[Index(operation)];
  ++kind.count;
  if (kind.fail_from == 0 || kind.count < kind.fail_from) return FailureKind::kNone;
  if (kind.fail_only_once && kind.count > kind.fail_from) return FailureKind::kNone;
  // An armed fault whose error is kNone still fails, as kOther.
  return kind.error == FailureKind::kNone ? FailureKind::kOther : kind.error;
}

Result<std::unique_ptr<File>> FaultInjectionFileSystem::Open(std::string_view path, OpenMode mode) {
  const FailureKind fault = CountAndCheck(FileOperation::kOpen);
  // An injected open failure never reaches the target, so no file is created or opened.
  if (fault != FailureKind::kNone) return Injected(fault, "open", std::string(path));
  Result<std::unique_ptr<File>> file = target().Open(path, mode);
  if (!file) return file.status();
  // The path is passed on so the file's injected errors name it as the run did.
  return std::unique_ptr<File>(
      std::make_unique<FaultInjectionFile>(*this, std::move(*file), std::string(path)));
}

Status FaultInjectionFileSystem::Delete(std::string_view path) {
  const FailureKind fault = CountAndCheck(FileOperation::kDelete);
  if (fault != FailureKind::kNone) return Injected(fault, "delete", std::string(path));
  return target().Delete(path);
}

Status FaultInjectionFileSystem::CheckWritable(std::string_view path) {
  // CheckWritable counts as an examine, sharing one counter with Examine and ExamineDirectory.
  const FailureKind fault = CountAndCheck(FileOperation::kExamine);
  if (fault != FailureKind::kNone) return Injected(fault, "check", std::string(path));
  return target().CheckWritable(path);
}

Result<FileFacts> FaultInjectionFileSystem::Examine(std::string_view path, Links links) {
  const FailureKind fault = CountAndCheck(FileOperation::kExamine);
  if (fault != FailureKind::kNone) return Injected(fault, "examine", std::string(path));
  return target().Examine(path, links);
}

Result<FileFacts> FaultInjectionFileSystem::ExamineDirectory(std::string_view path) {
  const FailureKind fault = CountAndCheck(FileOperation::kExamine);
  if (fault != FailureKind::kNone) return Injected(fault, "examine", std::string(path));
  return target().ExamineDirectory(path);
}

}  // namespace quill
