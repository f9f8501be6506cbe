#include "support/fault_file_system.h"

#include <cerrno>
#include <string>

namespace quill {
namespace {

class FaultInjectionFile : public FileWrapper {
 public:
  FaultInjectionFile(FaultInjectionFileSystem& file_system, std::unique_ptr<File> target)
      : FileWrapper(std::move(target)), file_system_(file_system) {}

  int64_t ReadAt(int64_t offset, void* buffer, size_t n) override {
    if (Fails(FileOperation::kRead)) return -1;
    return FileWrapper::ReadAt(offset, buffer, n);
  }
  bool WriteAt(int64_t offset, const void* data, size_t n) override {
    if (Fails(FileOperation::kWrite)) return false;
    return FileWrapper::WriteAt(offset, data, n);
  }
  bool Append(const void* data, size_t n) override {
    if (Fails(FileOperation::kWrite)) return false;
    return FileWrapper::Append(data, n);
  }
  int64_t Length() override {
    if (Fails(FileOperation::kLength)) return -1;
    return FileWrapper::Length();
  }
  bool Truncate(int64_t length) override {
    if (Fails(FileOperation::kTruncate)) return false;
    return FileWrapper::Truncate(length);
  }
  bool Sync() override {
    if (Fails(FileOperation::kSync)) return false;
    return FileWrapper::Sync();
  }
  bool TryLockRange(int64_t offset, int64_t length) override {
    if (Fails(FileOperation::kLock)) return false;
    return FileWrapper::TryLockRange(offset, length);
  }
  // An injected failure gives the errno the host gives for its kind.
  int errorNumber() const override {
    return injected_error_ != 0 ? injected_error_ : FileWrapper::errorNumber();
  }

 private:
  bool Fails(FileOperation kind) {
    const FailureKind error = file_system_.CountAndCheck(kind);
    if (error == FailureKind::kNone) return false;
    injected_error_ = ErrnoOf(error);
    return true;
  }
  static int ErrnoOf(FailureKind error) {
    switch (error) {
      case FailureKind::kNoSpace:
        return ENOSPC;
      case FailureKind::kAccess:
        return EACCES;
      case FailureKind::kNotFound:
        return ENOENT;
      default:
        return EIO;
    }
  }

  FaultInjectionFileSystem& file_system_;
  int injected_error_ = 0;
};

// The failure of an operation the test made fail.
Status Injected(FailureKind error, std::string_view what, std::string_view path) {
  return Status::Error(std::string(path) + ": " + std::string(what) + " failed (injected)", 0,
                       error);
}

}  // namespace

void FaultInjectionFileSystem::ResetCounts() {
  for (Kind& kind : kinds_) kind.count = 0;
}

void FaultInjectionFileSystem::FailNth(FileOperation kind, int64_t nth, FailureKind error) {
  kinds_[Index(kind)] = Kind{kinds_[Index(kind)].count, nth, true, error};
}

void FaultInjectionFileSystem::FailFrom(FileOperation kind, int64_t nth, FailureKind error) {
  kinds_[Index(kind)] = Kind{kinds_[Index(kind)].count, nth, false, error};
}

void FaultInjectionFileSystem::ClearFaults() {
  for (Kind& kind : kinds_) kind = Kind{kind.count, 0, false, FailureKind::kNone};
}

FailureKind FaultInjectionFileSystem::CountAndCheck(FileOperation operation) {
  Kind& kind = kinds_[Index(operation)];
  ++kind.count;
  if (kind.fail_from == 0 || kind.count < kind.fail_from) return FailureKind::kNone;
  if (kind.fail_only_once && kind.count > kind.fail_from) return FailureKind::kNone;
  return kind.error == FailureKind::kNone ? FailureKind::kOther : kind.error;
}

Result<std::unique_ptr<File>> FaultInjectionFileSystem::Open(std::string_view path, OpenMode mode) {
  const FailureKind fault = CountAndCheck(FileOperation::kOpen);
  if (fault != FailureKind::kNone) return Injected(fault, "open", path);
  Result<std::unique_ptr<File>> file = target().Open(path, mode);
  if (!file) return file.status();
  return std::unique_ptr<File>(std::make_unique<FaultInjectionFile>(*this, std::move(*file)));
}

Status FaultInjectionFileSystem::Delete(std::string_view path) {
  const FailureKind fault = CountAndCheck(FileOperation::kDelete);
  if (fault != FailureKind::kNone) return Injected(fault, "delete", path);
  return target().Delete(path);
}

}  // namespace quill
