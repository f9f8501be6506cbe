// Mode O: writes selected messages of selected conferences into one text
// file.
#ifndef QUILLPCB_EXPORT_EXPORT_DRIVER_H_
#define QUILLPCB_EXPORT_EXPORT_DRIVER_H_

#include "platform/status.h"
#include "run/run_context.h"

namespace quill {

// Runs the export from the run's settings and the BBS configuration: checks
// the user and the message selection, lists the conferences to visit, writes
// the selected messages of each into the output file, moves the user's
// pointers when asked, runs the archiver, and closes the status line with the
// numbers processed. A failure is a refusal before anything was written (an
// unknown user, a bad selection, an output file that is the BBS's or cannot
// be created): its message is the one for the output help screen. A file
// that could not be written once the export began is logged and the export
// ends as done. Esc or an interrupt signal aborts it between two steps.
Status ExportMessages(Run& run);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_EXPORT_DRIVER_H_
