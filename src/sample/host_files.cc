/*
 * Host-file helpers for tests. TempDir makes a unique directory with mkdtemp and deletes its whole
 * tree when destroyed. WriteHostFile creates missing parent directories, then replaces the file's
 * bytes. ReadHostFile returns the file's full binary content.
 */
#include "sample/host_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quill {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "quillpcb-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing, so removal failures are silently
  // ignored.
  fs::remove_all(path_, ignored);
}

std::string TempDir::Join(const std::string& relative) const { return path_ + "/" + relative; }

void WriteHostFile(const std::string& path, const std::string& bytes) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so both a failed open and a failed write throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool HostFileExists(const std::string& path) { return fs::exists(path); }

}  // namespace quill
