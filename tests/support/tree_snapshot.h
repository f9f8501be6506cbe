// Every file below a directory with its bytes, for tests that must show that
// a run wrote nothing to any file of a BBS.
#ifndef QUILLPCB_TESTS_SUPPORT_TREE_SNAPSHOT_H_
#define QUILLPCB_TESTS_SUPPORT_TREE_SNAPSHOT_H_

#include <map>
#include <string>

namespace quill::testing {

// Path below `root` -> the file's bytes; a symbolic link is recorded as
// "-> " and its target, a directory as "<directory>".
using TreeSnapshot = std::map<std::string, std::string>;

TreeSnapshot SnapshotTree(const std::string& root);

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_TREE_SNAPSHOT_H_
