/*
 * Implements the byte-level edits of host files with std::filesystem and file streams. Most of
 * them throw on failure; FileLength returns -1 instead, and ReadBytes returns fewer bytes where
 * the file ends.
 */
#include "support/file_edit.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quill::testing {

namespace fs = std::filesystem;

void OverwriteBytes(const std::string& path, int64_t offset, std::string_view bytes) {
  // Opening for both input and output keeps the contents and needs the file to exist; a failed
  // open leaves the stream failed, so the check after the write throws.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot overwrite bytes of " + path);
}

void TruncateFile(const std::string& path, int64_t length) {
  fs::resize_file(path, static_cast<uintmax_t>(length));
}

std::map<std::string, std::string> TreeBytes(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Keys are paths relative to root in an ordered map, so two trees compare equal whatever order
    // the iterator visits them in.
    tree[fs::relative(entry.path(), root).string()] = std::move(bytes);
  }
  return tree;
}

std::string ReadBytes(const std::string& path, int64_t offset, int64_t n) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  file.seekg(offset);
  std::string bytes(static_cast<size_t>(n), '\0');
  file.read(bytes.data(), n);
  // Trimmed to what was read, e.g. a 10-byte file read at offset 8 for 4 bytes gives 2 bytes.
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

int64_t FileLength(const std::string& path) {
  std::error_code error;
  uintmax_t length = fs::file_size(path, error);
  // The error_code overload makes a file that isn't there return -1 instead of throwing.
  return error ? -1 : static_cast<int64_t>(length);
}

void RenameFile(const std::string& from, const std::string& to) { fs::rename(from, to); }

void RemoveFile(const std::string& path) {
  if (!fs::remove(path)) throw std::runtime_error("no file " + path);
}

std::string Int32Le(int32_t value) {
  // Shifting the unsigned copy keeps negative values well-defined, e.g. -2 gives FE FF FF FF and
  // 0x0102 gives 02 01 00 00.
  auto bits = static_cast<uint32_t>(value);
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  return bytes;
}

}  // namespace quill::testing
