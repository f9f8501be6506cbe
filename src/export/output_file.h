// The export's output text file and the archiver run on it at the end (-A, -Z).
#ifndef QUILLPCB_EXPORT_OUTPUT_FILE_H_
#define QUILLPCB_EXPORT_OUTPUT_FILE_H_

#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/host.h"

namespace quill {

// Opens the output file, shared: with `appendOutput` writing goes on at its
// end (a missing file is created); otherwise it is created or cut to length 0.
// `outputFile` is the name as the user typed it. The failure of the open
// when it cannot be opened (kInterrupted when a signal ended the wait of a
// FIFO without a reader).
Result<std::unique_ptr<File>> OpenOutputFile(FileSystem& files, std::string_view outputFile,
                                             bool appendOutput);

// Runs `archiverCommand` (as typed) through the host's shell with the output
// file's host path as its last argument, and waits for it. The keyboard is no
// longer watched, so an archiver that asks something finds a normal terminal.
// Returns the archiver's exit status; -1 when it could not be run.
int RunArchiver(Host& host, std::string_view archiverCommand, std::string_view outputFile);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_OUTPUT_FILE_H_
