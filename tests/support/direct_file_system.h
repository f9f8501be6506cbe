// A file system that takes every path as a host path, with "\" read as "/":
// no drive letters, no case folding. Tests use it where the DOS path rules do
// not matter.
#ifndef QUILLPCB_TESTS_SUPPORT_DIRECT_FILE_SYSTEM_H_
#define QUILLPCB_TESTS_SUPPORT_DIRECT_FILE_SYSTEM_H_

#include "platform/file_system.h"

namespace quill {

class DirectFileSystem : public FileSystem {
 public:
  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override;
  Status Delete(std::string_view path) override;
  Result<FileTime> ModificationTime(std::string_view path) override;
  Result<std::string> HostPath(std::string_view path) override;
  std::string CurrentDirectory() override;
  Status CheckWritable(std::string_view path) override;
  Result<FileFacts> Examine(std::string_view path, Links links) override;
  Result<FileFacts> ExamineDirectory(std::string_view path) override;
};

// The file that `opened` holds, nullptr when the open failed: for tests and
// tools that only need to know whether a file opened.
std::unique_ptr<File> OpenedOrNull(Result<std::unique_ptr<File>> opened);

}  // namespace quill

#endif  // QUILLPCB_TESTS_SUPPORT_DIRECT_FILE_SYSTEM_H_
