// A FileSystem that stands for a machine stopping at a chosen moment: the
// first `surviving` changes made through it (writes and appends, cuts,
// deletes) reach the files, and every later one is dropped without a word,
// reported as done, as if the program had gone on while nothing it did
// reached the disk any more. Running the same work for every number of
// surviving changes stops it at every point.
//
// Reads and opens go through. A file an open creates is empty, which every
// reader of the BBS's files takes as a missing one. It must outlive every
// file it opened.
#ifndef QUILLPCB_TESTS_SUPPORT_CRASH_FILE_SYSTEM_H_
#define QUILLPCB_TESTS_SUPPORT_CRASH_FILE_SYSTEM_H_

#include <cstdint>
#include <limits>

#include "platform/file_system_wrapper.h"

namespace quill {

class CrashFileSystem : public FileSystemWrapper {
 public:
  // The default lets every change through: a run that counts them.
  explicit CrashFileSystem(FileSystem& target,
                           int64_t surviving = std::numeric_limits<int64_t>::max())
      : FileSystemWrapper(target), surviving_(surviving) {}

  // The changes asked for so far, those dropped included.
  int64_t changes() const { return changes_; }
  // Counts one change; true when it is to reach the file.
  bool Survives() { return ++changes_ <= surviving_; }

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override;
  Status Delete(std::string_view path) override;

 private:
  int64_t surviving_;
  int64_t changes_ = 0;
};

}  // namespace quill

#endif  // QUILLPCB_TESTS_SUPPORT_CRASH_FILE_SYSTEM_H_
