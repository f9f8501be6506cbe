#include "support/fault_file_system.h"

namespace quill {
namespace {

class FaultInjectionFile : public FileWrapper {
 public:
  FaultInjectionFile(FaultInjectionFileSystem& file_system, std::unique_ptr<File> target)
      : FileWrapper(std::move(target)), file_system_(file_system) {}

  int64_t ReadAt(int64_t offset, void* buffer, size_t n) override {
    if (file_system_.CountAndCheck(FileOperation::kRead)) return -1;
    return FileWrapper::ReadAt(offset, buffer, n);
  }
  bool WriteAt(int64_t offset, const void* data, size_t n) override {
    if (file_system_.CountAndCheck(FileOperation::kWrite)) return false;
    return FileWrapper::WriteAt(offset, data, n);
  }
  bool Append(const void* data, size_t n) override {
    if (file_system_.CountAndCheck(FileOperation::kWrite)) return false;
    return FileWrapper::Append(data, n);
  }
  int64_t Length() override {
    if (file_system_.CountAndCheck(FileOperation::kLength)) return -1;
    return FileWrapper::Length();
  }
  bool Truncate(int64_t length) override {
    if (file_system_.CountAndCheck(FileOperation::kTruncate)) return false;
    return FileWrapper::Truncate(length);
  }
  bool Sync() override {
    if (file_system_.CountAndCheck(FileOperation::kSync)) return false;
    return FileWrapper::Sync();
  }
  bool TryLockRange(int64_t offset, int64_t length) override {
    if (file_system_.CountAndCheck(FileOperation::kLock)) return false;
    return FileWrapper::TryLockRange(offset, length);
  }

 private:
  FaultInjectionFileSystem& file_system_;
};

}  // namespace

void FaultInjectionFileSystem::ResetCounts() {
  for (Kind& kind : kinds_) kind.count = 0;
}

void FaultInjectionFileSystem::FailNth(FileOperation kind, int64_t nth, FileError error) {
  kinds_[Index(kind)] = Kind{kinds_[Index(kind)].count, nth, true, error};
}

void FaultInjectionFileSystem::FailFrom(FileOperation kind, int64_t nth, FileError error) {
  kinds_[Index(kind)] = Kind{kinds_[Index(kind)].count, nth, false, error};
}

void FaultInjectionFileSystem::ClearFaults() {
  for (Kind& kind : kinds_) kind = Kind{kind.count, 0, false, FileError::kNone};
}

bool FaultInjectionFileSystem::CountAndCheck(FileOperation operation) {
  Kind& kind = kinds_[Index(operation)];
  ++kind.count;
  if (kind.fail_from == 0 || kind.count < kind.fail_from) return false;
  if (kind.fail_only_once && kind.count > kind.fail_from) return false;
  last_error_ = kind.error;
  return true;
}

std::unique_ptr<File> FaultInjectionFileSystem::Open(std::string_view path, OpenMode mode) {
  if (CountAndCheck(FileOperation::kOpen)) return nullptr;
  std::unique_ptr<File> file = target().Open(path, mode);
  if (file == nullptr) {
    last_error_ = target().LastError();
    return nullptr;
  }
  return std::make_unique<FaultInjectionFile>(*this, std::move(file));
}

bool FaultInjectionFileSystem::Delete(std::string_view path) {
  if (CountAndCheck(FileOperation::kDelete)) return false;
  if (target().Delete(path)) return true;
  last_error_ = target().LastError();
  return false;
}

std::optional<FileTime> FaultInjectionFileSystem::ModificationTime(std::string_view path) {
  std::optional<FileTime> time = target().ModificationTime(path);
  if (!time) last_error_ = target().LastError();
  return time;
}

std::optional<std::string> FaultInjectionFileSystem::HostPath(std::string_view path) {
  std::optional<std::string> host_path = target().HostPath(path);
  if (!host_path) last_error_ = target().LastError();
  return host_path;
}

}  // namespace quill
