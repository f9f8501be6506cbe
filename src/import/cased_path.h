// A DOS path spelt in the letter case its directories and file have on the
// host's disk. DOS names ignore case, so this names the same file; but a
// name in its own case is found by one look at the disk, where any other
// spelling makes the file system search every directory on the way. The
// import opens the conference's base and index for every message part, and
// this keeps those opens cheap.
#ifndef QUILLPCB_IMPORT_CASED_PATH_H_
#define QUILLPCB_IMPORT_CASED_PATH_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quill {

// `path` with each existing component in its case on disk ("C:\PCB\MAIN\MSGS"
// may become "C:\Pcb\Main\Msgs"); missing components stay as given. A path
// without a drive letter, or one the file system cannot place, is returned
// as it is.
std::string CasedDosPath(FileSystem& files, std::string_view path);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_CASED_PATH_H_
