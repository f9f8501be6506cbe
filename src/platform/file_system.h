// Files and directories of the host, reached through DOS-style paths.
//
// Every path given to a FileSystem is a path as the BBS or the command line
// writes it: "\" or "/" as separator, an optional drive letter ("C:\PCB\USERS"),
// any letter case. The real implementation maps drive letters to host
// directories and finds every component whatever its case; see
// dos_path_resolver.h.
//
// "Shared" opens: no lock and no exclusive mode is ever taken by an open, so the
// BBS can use a file while the program has it open.
#ifndef QUILLPCB_PLATFORM_FILE_SYSTEM_H_
#define QUILLPCB_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace quill {

enum class OpenMode {
  kRead,             // read only; fails when the file is missing
  kReadWrite,        // read and write; fails when the file is missing
  kReadWriteCreate,  // read and write; a missing file is created empty
  kWriteTruncate,    // write; created when missing, cut to length 0 otherwise
  kAppend,           // write at the end; created when missing
  kCreateNew,        // write; created, and fails with kExists when the name is
                     // taken already (by a file, a directory or a symbolic
                     // link, which is never followed)
};

// An open file. Every call that can fail returns the Status of its failure:
// its message says what failed on which file, its path() is the file's host
// path, and it carries the host's errno and its kind (a full disk, a signal
// that cut a wait short...).
class File {
 public:
  virtual ~File() = default;

  // Reads up to `n` bytes at byte `offset`: the number of bytes read, fewer
  // than `n` only where the file ends (0 at or beyond its end).
  virtual Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n) = 0;
  // Writes all `n` bytes at byte `offset`; a short write is a failure.
  virtual Status WriteAt(int64_t offset, const void* data, size_t n) = 0;
  // Writes all `n` bytes at the current end of the file.
  virtual Status Append(const void* data, size_t n) = 0;
  // Current length in bytes.
  virtual Result<int64_t> Length() = 0;
  // Cuts or extends the file to `length` bytes.
  virtual Status Truncate(int64_t length) = 0;
  // Forces written data to the disk.
  virtual Status Sync() = 0;
  // Starts writing the `length` bytes at `offset` to the disk without
  // waiting for them, so that a Sync later has less left to wait for. Only
  // a hint: nothing where the host has no such call.
  virtual void StartWriteBack(int64_t /*offset*/, int64_t /*length*/) {}
  // Takes an operating-system record lock for writing on the byte range,
  // without waiting. True when the lock is now held by this process; false
  // when another holds it or the host refuses it, which the caller waits
  // out or reports as a lock it could not have.
  virtual bool TryLockRange(int64_t offset, int64_t length) = 0;
  // Releases a record lock taken with TryLockRange.
  virtual void UnlockRange(int64_t offset, int64_t length) = 0;
};

// The length of `file`, or `otherwise` when it cannot be measured: for the
// callers that take a file they cannot measure as an empty one.
inline int64_t LengthOr(File& file, int64_t otherwise) {
  Result<int64_t> length = file.Length();
  return length ? *length : otherwise;
}

// True when all `n` bytes at `offset` were read: the file holds them and no
// read failed.
inline bool ReadWhole(File& file, int64_t offset, void* buffer, size_t n) {
  Result<int64_t> got = file.ReadAt(offset, buffer, n);
  return got && *got == static_cast<int64_t>(n);
}

// Local modification date and time of a file.
struct FileTime {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  int hour = 0;  // 24-hour clock
  int minute = 0;
  // The same moment, to the second: seconds since 1970-01-01 00:00 UTC.
  int64_t epochSeconds = 0;
};

// Which host file a path names, as the host itself tells files apart: its
// device and inode. Two paths that name the same file (other spellings, a
// symbolic link, a path relative to another current directory) have the same
// identity.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class FileType {
  kRegular,
  kDirectory,
  kFifo,
  kSocket,
  kDevice,        // a character or block device
  kSymbolicLink,  // only when the link itself is examined (Links::kNoFollow)
};

// What the host knows of a file: its type and its identity.
struct FileFacts {
  FileType type = FileType::kRegular;
  FileIdentity identity;
};

// Whether FileSystem::Examine follows a symbolic link to the file it points
// to, or examines the link itself.
enum class Links { kFollow, kNoFollow };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Every call that can fail returns the Status of the failure, whose kind()
  // is the FailureKind it met.

  // Opens a file.
  virtual Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) = 0;
  // Deletes a file.
  virtual Status Delete(std::string_view path) = 0;
  // Modification time of an existing file.
  virtual Result<FileTime> ModificationTime(std::string_view path) = 0;
  // The host path that `path` names: existing components in the case they
  // have on disk, missing ones as given. Relative paths stay relative.
  // Fails with kUnmappedDrive when the path lies on a drive that has no
  // mapping.
  virtual Result<std::string> HostPath(std::string_view path) = 0;
  // The host's current directory.
  virtual std::string CurrentDirectory() = 0;
  // The path under which a file name typed on the command line is opened.
  // Such a name is a host name, not a DOS path: a name starting with "/" is
  // an absolute host path wherever the current directory lies, others are
  // taken from the current directory; no drive map, no ".." rule; a name
  // missing as typed is found whatever its case, except by an open that may
  // create the file. By default the name itself, for file systems that take
  // every path as a host path.
  virtual std::string HostNamePath(std::string_view host_name) { return std::string(host_name); }
  // Whether an open of `path` for writing would succeed now, without opening
  // or creating anything: an existing file must be no directory and one this
  // process may write; for a missing one, the name must be one a file can
  // have, and its directory must exist and take new files. Ok, or the
  // failure such an open would meet, concerning `path`. A file the run would
  // create is thus created only when the run begins writing it, and a run
  // refused before that leaves no file behind.
  virtual Status CheckWritable(std::string_view path) = 0;
  // The type and identity of the file `path` names, found out without
  // opening it (a FIFO or a device is examined, never opened). With
  // Links::kNoFollow a symbolic link is examined itself, a dangling one
  // included. A failure (kNotFound when nothing has the name) concerning
  // `path`.
  virtual Result<FileFacts> Examine(std::string_view path, Links links) = 0;
  // The same for the directory that holds the file `path` names, whether
  // that file exists or not.
  virtual Result<FileFacts> ExamineDirectory(std::string_view path) = 0;
  // The letters of the drives without mapping that paths have named so far,
  // in the order they were first met, for the run to say which variable to
  // set. By default none, for file systems without drives.
  virtual std::string UnmappedDrives() const { return ""; }
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_FILE_SYSTEM_H_
