// Mode I: turns each input text file into one message, or several
// consecutive parts when it is too long for one, in the message base of one
// conference.
#ifndef QUILLPCB_IMPORT_IMPORT_DRIVER_H_
#define QUILLPCB_IMPORT_IMPORT_DRIVER_H_

#include "platform/status.h"
#include "run/run_context.h"

namespace quill {

// Checks the conference, the input files, the addressee, the tagline and
// the attachment (a failure is returned before anything is written: the
// refusal, its message the one for the input help screen), then appends
// every input file's parts with a progress bar and closes the status line
// with "Done!".
//
// A missing or empty input file is logged and skipped. A part that cannot be
// appended (base locked for too long, full, or failing to write) leaves the
// base and its index as they were, is logged, and ends the import; so does
// an attachment that cannot be copied. A signal (Ctrl-C, SIGTERM, SIGHUP) is
// acted on between parts: the run ends with the Aborted line and exit status
// 3, every part written being whole. Each part is composed in memory: the
// import creates no working file. On every way out the base and its index are forced to the disk
// once, after the last part written.
Status ImportMessages(Run& run);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_IMPORT_DRIVER_H_
