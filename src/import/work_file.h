// The message work file "temp.fgo" in the current directory: it holds the
// text of one message part (lines, tagline, padding) from its composition
// until the part has been appended to the message base.
//
// The file stays open from Create() to Remove(), holding a record lock on its
// first byte, and its content is read back through the same open file. Two
// imports working in the same directory thus each keep a file of their own:
// the second one to create "temp.fgo" deletes the name and creates a new
// file, while the first goes on with the file it has open.
#ifndef QUILLPCB_IMPORT_WORK_FILE_H_
#define QUILLPCB_IMPORT_WORK_FILE_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quill {

inline constexpr std::string_view kMessageWorkFileName = "temp.fgo";

class MessageWorkFile {
 public:
  explicit MessageWorkFile(FileSystem& files) : files_(files) {}
  ~MessageWorkFile() { Remove(); }
  MessageWorkFile(const MessageWorkFile&) = delete;
  MessageWorkFile& operator=(const MessageWorkFile&) = delete;

  // Starts an empty work file of this import; a leftover one is deleted
  // first. False when it cannot be created.
  bool Create();
  // Adds bytes at the end. False on a failed write or without Create().
  bool Append(std::string_view bytes);
  // The number of bytes written so far, or -1 on an error.
  int64_t Length();
  // The whole content. False on a failed or short read.
  bool ReadAll(std::string* content);
  // Closes and deletes the file, if this object created it.
  void Remove();

 private:
  FileSystem& files_;
  std::unique_ptr<File> file_;
  // The bytes written since Create(): the file is locked and written by this
  // object alone, so its end is known without asking the file system.
  int64_t length_ = 0;
};

}  // namespace quill

#endif  // QUILLPCB_IMPORT_WORK_FILE_H_
