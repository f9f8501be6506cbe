/*
 * Holds the per-process scratch directory and offers clearing it and writing files into it.
 */
#include "support/scratch_dir.h"

#include <filesystem>

#include "sample/host_files.h"

namespace quill::fuzzing {

const std::string& ScratchDir() {
  // A function-local static, so the directory is created on the first call and removed when the
  // process exits.
  static const quill::TempDir directory;
  return directory.path();
}

void ClearScratchDir() {
  std::error_code ignored;
  // Errors are ignored, so an entry that cannot be removed simply stays.
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

std::string WriteScratchFile(const std::string& relative, std::string_view bytes) {
  std::string path = ScratchDir() + "/" + relative;
  quill::WriteHostFile(path, std::string(bytes));
  return path;
}

}  // namespace quill::fuzzing
