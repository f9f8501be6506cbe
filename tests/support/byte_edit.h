// Editing the bytes of host files in place, to damage a BBS file the way
// decades of crashes and power cuts do: overwrite a few bytes, cut the file
// short, or add bytes at its end.
#ifndef QUILLPCB_TESTS_SUPPORT_BYTE_EDIT_H_
#define QUILLPCB_TESTS_SUPPORT_BYTE_EDIT_H_

#include <cstdint>
#include <string>

namespace quill::testing {

// Overwrites the bytes at `offset` of the host file `path` with `bytes`.
void PatchHostFile(const std::string& path, int64_t offset, const std::string& bytes);
// Cuts (or extends with zero bytes) the host file `path` to `length` bytes.
void ResizeHostFile(const std::string& path, int64_t length);

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_BYTE_EDIT_H_
