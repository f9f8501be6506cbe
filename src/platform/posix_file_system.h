// The host's file system reached through DOS paths: every path goes through
// the DosPathResolver (drive mappings, either separator, any letter case),
// then to a PosixFile. File names typed on the command line are host names
// and bypass the drive map.
#ifndef QUILLPCB_PLATFORM_POSIX_FILE_SYSTEM_H_
#define QUILLPCB_PLATFORM_POSIX_FILE_SYSTEM_H_

#include <set>
#include <string>

#include "platform/dos_path_resolver.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace quill {

class PosixFileSystem : public FileSystem {
 public:
  // Drive mappings come from `environment`; paths without a drive are taken
  // from the current directory of this moment. A path on a drive without
  // mapping fails with kUnmappedDrive; the drive is remembered for the
  // program to tell the user which variable to set. Nothing is printed here.
  explicit PosixFileSystem(Environment& environment);

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override;
  Status Delete(std::string_view path) override;
  Result<FileTime> ModificationTime(std::string_view path) override;
  Result<std::string> HostPath(std::string_view path) override;
  std::string CurrentDirectory() override;
  // Remembers the name: from now on the path that is exactly this name is
  // taken as a host name (see DosPathResolver::ResolveHostName), and opened
  // under the name as typed by every mode that may create the file. A path
  // equal to a name the user typed names the file the user meant.
  std::string HostNamePath(std::string_view host_name) override;
  // Looks at the file, or at the directory that would hold it, as the open
  // would meet it: its type and the permissions of this process (its
  // effective IDs, as an open has them).
  Status CheckWritable(std::string_view path) override;
  Result<FileFacts> Examine(std::string_view path, Links links) override;
  Result<FileFacts> ExamineDirectory(std::string_view path) override;

  std::string UnmappedDrives() const override { return unmapped_drives_; }

 private:
  DosPathResolver resolver_;
  std::set<std::string, std::less<>> host_names_;
  std::string unmapped_drives_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_POSIX_FILE_SYSTEM_H_
