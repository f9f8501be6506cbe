// The BBS's own files the export knows of, so that the output file is never
// one of them: writing the export over a message base, an index or the users
// file would destroy it.
#ifndef QUILLPCB_EXPORT_BBS_FILES_H_
#define QUILLPCB_EXPORT_BBS_FILES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "run/run_context.h"

namespace quill {

// The path (as the BBS names it) of the BBS's file that `path` names, when
// it names an existing file that is one of the BBS's files:
// PCBOARD.DAT, the conference files (the names file, its ".@@@" and ".add"
// files), the users file, the users information file, the user index files
// "pcbndx.a" to "pcbndx.z", or the message base or index of any of the
// `conferenceCount` conferences. Files are compared by their host identity,
// so any spelling of the path, a symbolic link or a path relative to the
// conference's own directory is recognised; so is a file beside one of them
// whose name differs from it only in case (the BBS, which ignores case,
// would find either under that name). nullopt for any other path.
std::optional<std::string> FindBbsFile(Run& run, int16_t conferenceCount, std::string_view path);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_BBS_FILES_H_
