/*
 * Switches the process's current directory for the lifetime of a scope object and restores the
 * previous one when it is destroyed.
 */
#include "support/current_directory.h"

#include <filesystem>

namespace quill::testing {

CurrentDirectoryScope::CurrentDirectoryScope(const std::string& directory)
    : previous_(std::filesystem::current_path().string()) {
  // Throws when the directory cannot be entered; the object is then never built, so nothing is
  // restored.
  std::filesystem::current_path(directory);
}

CurrentDirectoryScope::~CurrentDirectoryScope() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when the earlier directory is gone.
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace quill::testing
