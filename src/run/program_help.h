// The program's Linux-style information: the help shown by --help and -h and
// the version shown by --version, both on standard output, asked for before
// any other reading of the command line.
#ifndef QUILLPCB_RUN_PROGRAM_HELP_H_
#define QUILLPCB_RUN_PROGRAM_HELP_H_

#include <string>
#include <vector>

#include "platform/console.h"

namespace quill {

enum class InformationRequest { kNone, kHelp, kVersion };

// The first of "--help", "-h" or "--version" among the arguments (as the
// host handed them over), else kNone.
InformationRequest RequestedInformation(const std::vector<std::string>& arguments);

// The help: how to call the program, its options beyond the BBS's own mode
// screens, the environment, the exit statuses.
void WriteProgramHelp(Console& console);

// "quillpcb <version>".
void WriteProgramVersion(Console& console);

}  // namespace quill

#endif  // QUILLPCB_RUN_PROGRAM_HELP_H_
