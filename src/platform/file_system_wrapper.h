// Pass-through wrappers of a FileSystem and of a File: every call goes to the
// wrapped one. A file system that changes a few calls (a test double that
// injects a fault, one that confines every path to a directory) derives from
// them and overrides only those calls.
#ifndef QUILLPCB_PLATFORM_FILE_SYSTEM_WRAPPER_H_
#define QUILLPCB_PLATFORM_FILE_SYSTEM_WRAPPER_H_

#include <memory>
#include <utility>

#include "platform/file_system.h"

namespace quill {

class FileSystemWrapper : public FileSystem {
 public:
  // `target` must outlive the wrapper.
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override {
    return target_.Open(path, mode);
  }
  Status Delete(std::string_view path) override { return target_.Delete(path); }
  Result<FileTime> ModificationTime(std::string_view path) override {
    return target_.ModificationTime(path);
  }
  Result<std::string> HostPath(std::string_view path) override { return target_.HostPath(path); }
  std::string CurrentDirectory() override { return target_.CurrentDirectory(); }
  std::string HostNamePath(std::string_view host_name) override {
    return target_.HostNamePath(host_name);
  }
  Status CheckWritable(std::string_view path) override { return target_.CheckWritable(path); }
  Result<FileFacts> Examine(std::string_view path, Links links) override {
    return target_.Examine(path, links);
  }
  Result<FileFacts> ExamineDirectory(std::string_view path) override {
    return target_.ExamineDirectory(path);
  }
  std::string UnmappedDrives() const override { return target_.UnmappedDrives(); }

 protected:
  FileSystem& target() const { return target_; }

 private:
  FileSystem& target_;
};

class FileWrapper : public File {
 public:
  explicit FileWrapper(std::unique_ptr<File> target) : target_(std::move(target)) {}

  Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n) override {
    return target_->ReadAt(offset, buffer, n);
  }
  Status WriteAt(int64_t offset, const void* data, size_t n) override {
    return target_->WriteAt(offset, data, n);
  }
  Status Append(const void* data, size_t n) override { return target_->Append(data, n); }
  Result<int64_t> Length() override { return target_->Length(); }
  Status Truncate(int64_t length) override { return target_->Truncate(length); }
  Status Sync() override { return target_->Sync(); }
  void StartWriteBack(int64_t offset, int64_t length) override {
    target_->StartWriteBack(offset, length);
  }
  bool TryLockRange(int64_t offset, int64_t length) override {
    return target_->TryLockRange(offset, length);
  }
  void UnlockRange(int64_t offset, int64_t length) override {
    target_->UnlockRange(offset, length);
  }

 protected:
  File& target() const { return *target_; }

 private:
  std::unique_ptr<File> target_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_FILE_SYSTEM_WRAPPER_H_
