/*
 * Damages host files in place for tests, by overwriting bytes at an offset or changing the length.
 */
#include "support/byte_edit.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quill::testing {

void PatchHostFile(const std::string& path, int64_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check covers a failed open, seek or write, since each sets the stream's failbit and the
  // later steps do nothing on a failed stream.
  if (!file) throw std::runtime_error("cannot patch " + path);
}

void ResizeHostFile(const std::string& path, int64_t length) {
  // Throws std::filesystem::filesystem_error when the file cannot be resized.
  std::filesystem::resize_file(path, static_cast<uintmax_t>(length));
}

}  // namespace quill::testing
