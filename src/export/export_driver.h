// Mode O: writes selected messages of selected conferences into one text
// file.
#ifndef QUILLPCB_EXPORT_EXPORT_DRIVER_H_
#define QUILLPCB_EXPORT_EXPORT_DRIVER_H_

#include "run/run_context.h"

namespace quill {

// Runs the export from the run's settings and the BBS configuration: checks
// the user and the message selection (a fault ends the run on the output help
// screen), lists the conferences to visit, writes the selected messages of
// each into the output file, moves the user's pointers when asked, runs the
// archiver, and closes the status line with the numbers processed. Esc or an
// interrupt signal aborts it between two steps.
void ExportMessages(Run& run);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_EXPORT_DRIVER_H_
