/*
 * CrashFileSystem wraps every file it opens in a CrashFile that shares its change counter. Writes,
 * appends, truncates and deletes each call Survives, which counts the change and lets it through
 * only while the count is within the surviving budget; the others return an ok Status without
 * touching the file.
 */
#include "support/crash_file_system.h"

namespace quill {
namespace {

class CrashFile : public FileWrapper {
 public:
  CrashFile(CrashFileSystem& file_system, std::unique_ptr<File> target)
      : FileWrapper(std::move(target)), file_system_(file_system) {}

  Status WriteAt(int64_t offset, const void* data, size_t n) override {
    // Survives counts the change even when it is dropped, so changes() totals every change asked
    // for.
    if (!file_system_.Survives()) return Status();
    return FileWrapper::WriteAt(offset, data, n);
  }
  Status Append(const void* data, size_t n) override {
    if (!file_system_.Survives()) return Status();
    return FileWrapper::Append(data, n);
  }
  Status Truncate(int64_t length) override {
    if (!file_system_.Survives()) return Status();
    return FileWrapper::Truncate(length);
  }

 private:
  CrashFileSystem& file_system_;
};

}  // namespace

Result<std::unique_ptr<File>> CrashFileSystem::Open(std::string_view path, OpenMode mode) {
  Result<std::unique_ptr<File>> file = target().Open(path, mode);
  if (!file) return file.status();
  // The wrapped file refers back to this file system, so changes made through any of its files
  // draw on one budget.
  return std::unique_ptr<File>(std::make_unique<CrashFile>(*this, std::move(*file)));
}

Status CrashFileSystem::Delete(std::string_view path) {
  if (!Survives()) return Status();
  return target().Delete(path);
}

}  // namespace quill
