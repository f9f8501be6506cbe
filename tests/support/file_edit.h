// Byte-level edits of host files, for tests that damage a BBS file in one
// place: overwrite a few bytes, cut a file short, rename it; and the bytes
// of a long to write there.
#ifndef QUILLPCB_TESTS_SUPPORT_FILE_EDIT_H_
#define QUILLPCB_TESTS_SUPPORT_FILE_EDIT_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace quill::testing {

// Writes `bytes` over the file at byte `offset` (the file grows when they
// reach past its end).
void OverwriteBytes(const std::string& path, int64_t offset, std::string_view bytes);
// Cuts the file to `length` bytes (or extends it with zero bytes).
void TruncateFile(const std::string& path, int64_t length);
// The `n` bytes at `offset`, fewer where the file ends.
std::string ReadBytes(const std::string& path, int64_t offset, int64_t n);
// Length of the file; -1 when it does not exist.
int64_t FileLength(const std::string& path);
void RenameFile(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);
// Every regular file below `root` (its path relative to `root`) with its
// bytes: two calls give equal maps when nothing below was written, created
// or removed.
std::map<std::string, std::string> TreeBytes(const std::string& root);
// The four bytes of `value` as a little-endian long, for hand-built records.
std::string Int32Le(int32_t value);

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_FILE_EDIT_H_
