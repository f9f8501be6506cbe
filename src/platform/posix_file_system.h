// The host's file system reached through DOS paths: every path goes through
// the DosPathResolver (drive mappings, either separator, any letter case),
// then to a PosixFile.
#ifndef QUILLPCB_PLATFORM_POSIX_FILE_SYSTEM_H_
#define QUILLPCB_PLATFORM_POSIX_FILE_SYSTEM_H_

#include <array>
#include <ostream>

#include "platform/dos_path_resolver.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace quill {

class PosixFileSystem : public FileSystem {
 public:
  // Drive mappings come from `environment`; paths without a drive are taken
  // from the current directory of this moment. A path on a drive without
  // mapping fails with kUnmappedDrive, and the first such path of each drive
  // puts a line on `errors` that names the variable to set.
  PosixFileSystem(Environment& environment, std::ostream& errors);

  std::unique_ptr<File> Open(std::string_view path, OpenMode mode) override;
  bool Delete(std::string_view path) override;
  std::optional<FileTime> ModificationTime(std::string_view path) override;
  std::optional<std::string> HostPath(std::string_view path) override;
  std::string CurrentDirectory() override;
  FileError LastError() const override { return last_error_; }

 private:
  DosPathResolver resolver_;
  std::ostream& errors_;
  std::array<bool, 26> drive_reported_ = {};
  FileError last_error_ = FileError::kNone;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_POSIX_FILE_SYSTEM_H_
