// A file system that keeps every change in memory: the run of a dry run.
//
// Reads go to the wrapped file system until a file is changed; from its first
// write, truncation, creation or deletion on, the file lives in the overlay
// and every later open, read, length and deletion sees it as changed, as the
// disk would after a real run's writes. So a run over the overlay takes every
// decision the real run would (the second message of an import gets the
// number after the first), and nothing on the host changes: no file is
// created, written, cut, deleted or locked.
//
// - A changed file keeps only the pages written (4 KiB each); the rest is
//   read from the file as it was when first changed. A run that writes much
//   (a long export) holds all it writes in memory.
// - An open that writes or creates succeeds or fails as on the host
//   (FileSystem::CheckWritable of the wrapped file system): a missing
//   directory, a read-only file or directory is refused all the same.
// - Record locks are taken in memory only: the process never waits for
//   itself, and no lock reaches the host to block another program. A file
//   held locked by another program is not seen as locked; "LOCKED" written in
//   a message base is (it is a byte of the file).
// - Paths name the same file whatever their spelling: a file is known by its
//   host path (FileSystem::HostPath, made absolute); a file the overlay made
//   is found whatever the case of its letters, as DOS names are.
// - Opening or reading a file that exists only in the overlay never touches
//   the host; a file deleted in the overlay is missing for later opens, while
//   a handle opened before keeps reading it, as on POSIX.
#ifndef QUILLPCB_PLATFORM_OVERLAY_FILE_SYSTEM_H_
#define QUILLPCB_PLATFORM_OVERLAY_FILE_SYSTEM_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system_wrapper.h"

namespace quill {

class OverlayFileSystem : public FileSystemWrapper {
 public:
  // `target` and `clock` (the modification time of changed files) must
  // outlive the overlay and every file opened through it.
  OverlayFileSystem(FileSystem& target, Clock& clock);
  ~OverlayFileSystem() override;

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override;
  Status Delete(std::string_view path) override;
  Result<FileTime> ModificationTime(std::string_view path) override;
  Status CheckWritable(std::string_view path) override;

  // The host paths of the files changed, created or deleted so far, in byte
  // order.
  std::vector<std::string> ChangedPaths() const;

  // The file's content and state, shared by its handles.
  struct Node;

 private:
  struct Entry;
  // The absolute host path that names the file `path`.
  Result<std::string> KeyOf(std::string_view path);
  // The entry of `key`, or of a key that differs from it only in the case
  // of a to z; nullptr when the overlay knows nothing of the file.
  Entry* Find(const std::string& key);
  // A node for the host's file at `key`, as it stands now; nullptr with
  // `failure` set when it cannot be read.
  std::shared_ptr<Node> NodeOfHostFile(std::string_view path, const std::string& key, OpenMode mode,
                                       Status* failure);

  Clock& clock_;
  // The file of each changed path; an entry whose node is null was deleted.
  std::map<std::string, Entry> entries_;
  // The node made from the host's file at each path: handles opened on the
  // host's file before it changed read it there.
  std::shared_ptr<std::map<std::string, std::shared_ptr<Node>>> fromHost_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_OVERLAY_FILE_SYSTEM_H_
