// Standard input as a file: the text or the list a script pipes into the
// program ("-" or "@-" on the command line) is read through the file system
// under the name kStandardInputPath, like any text file.
//
// A stream is read once, in bounded memory, however long it is: what has been
// read is kept only as far as a reader may still ask for it.
// - Its first 64 KiB stay, so that the file can be opened and read again from
//   its start (the probes that ask whether it holds a byte, then the reader).
// - Beyond them, the last 2 MiB read stay; a read of bytes dropped before
//   fails, as a read error of a file does.
// - A stream has no length until it ends: Length() reads up to 1 MiB beyond
//   the farthest byte asked for and gives the length known then. A text is
//   therefore judged UTF-8 or code page 437 on its first megabyte beyond
//   its first byte beyond ASCII (line_reader.h); a byte of the rest that is no
//   UTF-8 then becomes "?", counted as a replaced character.
// - A read blocked on the stream ends with a read error when a signal asks
//   the run to end (Ctrl-C at a terminal before Ctrl-D).
//
// Standard input is neither written, deleted nor created. Its modification
// time is the file's when standard input is a file (`< report.txt`), else the
// moment it is asked for (a pipe, a terminal).
#ifndef QUILLPCB_PLATFORM_STANDARD_INPUT_FILES_H_
#define QUILLPCB_PLATFORM_STANDARD_INPUT_FILES_H_

#include <memory>
#include <string_view>

#include "platform/file_system_wrapper.h"
#include "platform/keyboard.h"

namespace quill {

// The path under which standard input is opened. Not a name a file of the
// BBS or a user's file has.
inline constexpr std::string_view kStandardInputPath = "<standard input>";

// What a message of the program calls standard input, in place of a host
// path.
inline constexpr std::string_view kStandardInputName = "standard input";

class StandardInputFiles : public FileSystemWrapper {
 public:
  // Reads standard input from `fd`; `signals` ends a blocked read. Every
  // other path goes to `target`.
  StandardInputFiles(FileSystem& target, int fd, Signals& signals);
  ~StandardInputFiles() override;

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override;
  Status Delete(std::string_view path) override;
  Result<FileTime> ModificationTime(std::string_view path) override;
  Result<std::string> HostPath(std::string_view path) override;
  Status CheckWritable(std::string_view path) override;

  class Stream;

 private:
  int fd_;
  std::shared_ptr<Stream> stream_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_STANDARD_INPUT_FILES_H_
