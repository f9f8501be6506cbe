// A FileSystem that keeps every file inside the scratch directory, whatever
// path a fuzz input names: the whole path becomes one file name there, with
// its separators read as "_". Targets whose inputs name files to create (the
// export's output file, for one) use it, so that no input can create or
// change a file anywhere else on the machine.
#ifndef QUILLPCB_FUZZ_SUPPORT_CONFINED_FILE_SYSTEM_H_
#define QUILLPCB_FUZZ_SUPPORT_CONFINED_FILE_SYSTEM_H_

#include <string>

#include "platform/file_system_wrapper.h"
#include "support/direct_file_system.h"

namespace quill::fuzzing {

class ConfinedFileSystem : public FileSystemWrapper {
 public:
  // The wrapper only stores the reference; direct_ is built before any call.
  ConfinedFileSystem() : FileSystemWrapper(direct_) {}

  // The scratch file that `path` names.
  static std::string ScratchPathOf(std::string_view path);

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override;
  Status Delete(std::string_view path) override;
  Result<FileTime> ModificationTime(std::string_view path) override;
  Result<std::string> HostPath(std::string_view path) override;
  std::string CurrentDirectory() override;
  Status CheckWritable(std::string_view path) override;
  Result<FileFacts> Examine(std::string_view path, Links links) override;
  Result<FileFacts> ExamineDirectory(std::string_view path) override;

 private:
  DirectFileSystem direct_;
};

}  // namespace quill::fuzzing

#endif  // QUILLPCB_FUZZ_SUPPORT_CONFINED_FILE_SYSTEM_H_
