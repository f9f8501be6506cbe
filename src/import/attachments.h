// An attached file: its description in the ATTACH extended header and its
// copy under a numbered name in the conference's attachment directory.
//
// The copy of an attached file is stored under a DOS name, as the BBS (a DOS
// program) can open no other: its stem, a "." and three digits 000 to 999,
// the first such name that is free in the attachment directory. Every message
// part gets its own copy. A name is taken with an exclusive create: a name
// that anything holds already (a file, empty or not, a symbolic link, a copy
// another import made a moment before) is never written, and the next
// number is tried.
#ifndef QUILLPCB_IMPORT_ATTACHMENTS_H_
#define QUILLPCB_IMPORT_ATTACHMENTS_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace quill {

enum class AttachmentProblem {
  kNone,
  kUnreadable,  // the attached file is missing, empty or cannot be read
  kNoFreeName,  // all 1000 stored names are taken
  kNotStored,   // the copy could not be created or written
};

struct AttachmentPlan {
  AttachmentProblem problem = AttachmentProblem::kNone;
  std::string storedPath;   // where the copy goes
  std::string description;  // own name, " (", size, ") ", stored name
  // kUnreadable and kNotStored: the failure of the call on the file that
  // failed (its path() that file), for the log; kEmpty for an attached file
  // that holds no byte.
  Status failure;
};

// The stem of the stored name: the attached file's short name up to its
// first ".", its first eight characters, upper case, each character a DOS
// name cannot hold (anything but letters, digits and ! # $ % & ' ( ) - @ ^ _
// ` { } ~) made "_": "REPORT" for C:\UP\Report.zip, "A" for a.b.c,
// "MY_FILE_" for "my file name.txt"; "_" for a name without stem.
std::string AttachmentStem(std::string_view attachFile);

// Chooses the stored name of `attachFile` in `attachmentDir` (a "\" is put
// between them when the directory does not end in a separator) and builds
// the ATTACH description: C:\UP\Report.zip of 980 bytes, with REPORT.000
// taken, gives "Report.zip (980) REPORT.001". The file's own name is given
// in code page 437 (a name typed on the command line is UTF-8), as typed,
// and cut so that the description fits its 60 characters with the stored
// name whole; a name cut at a blank loses its trailing blanks, so that one
// blank stands before the size. A stored name is free when nothing of that
// name can be found. Creates nothing: the check before the first message is
// written.
AttachmentPlan MakeAttachmentDescription(FileSystem& files, std::string_view attachFile,
                                         std::string_view attachmentDir);

// Stores a copy of `attachFile` in `attachmentDir` under the first name
// that an exclusive create can take, forces it to the disk, and describes
// it as MakeAttachmentDescription does (with the size copied). On any
// problem nothing stays behind: a copy that could not be written whole is
// deleted.
AttachmentPlan StoreAttachment(FileSystem& files, std::string_view attachFile,
                               std::string_view attachmentDir);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_ATTACHMENTS_H_
