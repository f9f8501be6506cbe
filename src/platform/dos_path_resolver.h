// Turns a DOS path, as the BBS and the command line write it, into the host
// path of the file it names.
//
// - "\" and "/" both separate components; empty components (a doubled
//   separator, as the BBS's path joining produces) are skipped.
// - A drive letter, either case, maps to the host directory given by the
//   environment variable QUILLPCB_DRIVE_<LETTER>. A drive without a mapping
//   names no file. "C:FOO" is taken from the root of drive C.
// - A path that starts with a separator but has no drive is taken on the drive
//   that holds the current directory when that lies inside a mapped drive,
//   else from the host's root. Other paths stay relative to the current
//   directory.
// - DOS names ignore case: each component is looked up in its directory, the
//   exact name first, otherwise the first name in byte order that equals it
//   when a to z are folded. A component that does not exist is kept as given,
//   so a new file is created under the name as given. "." is kept.
// - ".." never climbs above a drive's root, as on DOS: "C:\..\X" is
//   "C:\X". A relative path taken from a current directory inside a mapped
//   drive stops at that drive's root too; other relative paths keep "..".
#ifndef QUILLPCB_PLATFORM_DOS_PATH_RESOLVER_H_
#define QUILLPCB_PLATFORM_DOS_PATH_RESOLVER_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace quill {

// The environment variable that maps `drive_letter` (upper case), e.g.
// "QUILLPCB_DRIVE_C".
std::string DriveVariableName(char drive_letter);

// What to do about a path on `drive_letter` when that drive has no mapping:
// "drive C: is not mapped to a host directory; set QUILLPCB_DRIVE_C".
std::string UnmappedDriveHint(char drive_letter);

// The same at more length, for a line that has named a path on the drive:
// "drive C:, which is not mapped to a host directory; set QUILLPCB_DRIVE_C
// to the directory that holds the files of drive C:".
std::string UnmappedDriveDetail(char drive_letter);

// The drive letter of a DOS path ("C:\PCB", "c:"), upper case; 0 when it
// names none.
char DriveLetterOf(std::string_view path);

// The lines that name the drives without mapping that paths of `files` have
// named (FileSystem::UnmappedDrives), each with the variable to set
// (UnmappedDriveHint), leaving out a drive whose variable `said` names
// already: each drive is named once in what a run writes.
std::vector<std::string> UnmappedDriveLines(const FileSystem& files, std::string_view said);

class DosPathResolver {
 public:
  struct Result {
    // The host path; nullopt when the path lies on a drive without mapping.
    std::optional<std::string> host_path;
    // That drive's letter, upper case; 0 when the path resolved.
    char unmapped_drive = 0;
  };

  // Reads the drive mappings from `environment` once. `current_directory` is
  // the host's current directory, an absolute path: relative paths are looked
  // up in it.
  DosPathResolver(Environment& environment, std::string current_directory);

  Result Resolve(std::string_view dos_path) const;

  // The host path of a host name (a file name typed on the command line):
  // absolute when it starts with "/", else taken from the current directory,
  // with the same look-up of each component whatever its case; no drive map
  // and no ".." rule.
  std::string ResolveHostName(std::string_view host_name) const;

 private:
  // `host_path` followed by the components of the DOS path `rest`; with
  // `look_up`, each existing component in the case it has on disk. ".." takes
  // the last component off again, but never the first `root_length` bytes of
  // `host_path`; with `root_length` npos, ".." is kept as a component.
  std::string JoinComponents(std::string host_path, std::string_view rest, bool relative,
                             bool look_up, size_t root_length) const;
  // The path as given when it exists so, else with every component looked up.
  std::string LookUp(std::string host_path, std::string_view rest, bool relative,
                     size_t root_length) const;
  // The directory in which the components after `host_path` are looked up.
  std::string LookupDirectory(const std::string& host_path, bool relative) const;

  // Host directory of each drive A to Z, without trailing separator ("" for
  // the host's root); nullopt for a drive without mapping.
  std::array<std::optional<std::string>, 26> drive_roots_;
  std::string current_directory_;
  // The root of the mapped drive that holds the current directory.
  std::optional<std::string> current_drive_root_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_DOS_PATH_RESOLVER_H_
