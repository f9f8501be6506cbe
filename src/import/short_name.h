// The short name of a file: its path without directories.
#ifndef QUILLPCB_IMPORT_SHORT_NAME_H_
#define QUILLPCB_IMPORT_SHORT_NAME_H_

#include <string_view>

namespace quill {

// The text after the last "\" (or "/", the host's separator) of `path`; the
// whole path when it names no directory.
std::string_view ShortFileName(std::string_view path);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_SHORT_NAME_H_
