/*
 * Maps each path below root, relative and with forward slashes, to its bytes, its link target or a
 * directory tag.
 */
#include "support/tree_snapshot.h"

#include <filesystem>

#include "sample/host_files.h"

namespace quill::testing {

TreeSnapshot SnapshotTree(const std::string& root) {
  namespace fs = std::filesystem;
  TreeSnapshot snapshot;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    // Tested before is_directory, which follows links, so a link to a directory is recorded as a
    // link.
    if (entry.is_symlink()) {
      snapshot[relative] = "-> " + fs::read_symlink(entry.path()).generic_string();
    } else if (entry.is_directory()) {
      snapshot[relative] = "<directory>";
    } else {
      snapshot[relative] = ReadHostFile(entry.path().string());
    }
  }
  return snapshot;
}

}  // namespace quill::testing
