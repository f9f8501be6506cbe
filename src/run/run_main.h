// The run driver: from the command line to the end of the run.
#ifndef QUILLPCB_RUN_RUN_MAIN_H_
#define QUILLPCB_RUN_RUN_MAIN_H_

#include <string_view>

#include "platform/argv_text.h"
#include "platform/host.h"
#include "platform/status.h"
#include "run/run_context.h"

namespace quill {

// The two mode drivers the run hands over to once the start-up checks pass.
// A driver's failure is a refusal made before anything was written; the run
// shows it on the mode's help screen (input or output) and ends with the
// status of a fatal error.
struct ModeDrivers {
  Status (*importMessages)(Run&);
  Status (*exportMessages)(Run&);
};

// Runs the program on the command line rebuilt from argv. "--help", "-h" or
// "--version" among the arguments shows the help or the version on the
// console and returns 0 before anything else is read. Otherwise: tokenizes it,
// locates and checks PCBOARD.DAT, parses the options, reads the BBS
// configuration, dispatches to the mode's driver and closes the run with the
// error notice when item errors were logged. Every fatal error ends the run
// on a help screen. Returns the exit status: 0 completed (or a help screen
// without a message), 1 completed with item errors logged, 2 a help screen
// with an error message, 3 aborted. A screen's error message is also written
// to host.errors as one line, with what the host said about it. File names
// typed on the command line are taken from the arguments byte for byte.
int RunMain(Host& host, const CommandLine& commandLine, const ModeDrivers& drivers);

// The same for a run given the rebuilt text alone: the file names are taken
// from the text.
int RunMain(Host& host, std::string_view rebuiltArgumentText, const ModeDrivers& drivers);

}  // namespace quill

#endif  // QUILLPCB_RUN_RUN_MAIN_H_
