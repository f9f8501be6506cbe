// A file system that takes every path as a host path, with "\" read as "/":
// no drive letters, no case folding. Tests use it where the DOS path rules do
// not matter.
#ifndef QUILLPCB_TESTS_SUPPORT_DIRECT_FILE_SYSTEM_H_
#define QUILLPCB_TESTS_SUPPORT_DIRECT_FILE_SYSTEM_H_

#include "platform/file_system.h"

namespace quill {

class DirectFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> Open(std::string_view path, OpenMode mode) override;
  bool Delete(std::string_view path) override;
  std::optional<FileTime> ModificationTime(std::string_view path) override;
  std::optional<std::string> HostPath(std::string_view path) override;
  std::string CurrentDirectory() override;
  FileError LastError() const override { return last_error_; }

 private:
  FileError last_error_ = FileError::kNone;
};

}  // namespace quill

#endif  // QUILLPCB_TESTS_SUPPORT_DIRECT_FILE_SYSTEM_H_
