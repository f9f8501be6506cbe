#include "run/program_help.h"

#include <string_view>

namespace quill {
namespace {

constexpr std::string_view kHelp[] = {
    "Usage: quillpcb I -C<conference> [options] <file | @listfile | - | @->",
    "       quillpcb O -C<conferences> -M<messages> [options] <outputfile>",
    "       quillpcb --help | -h | --version",
    "",
    "Imports text files as messages into a conference's message base of a",
    "PCBoard BBS (mode I), or exports messages to a text file (mode O).",
    "\"quillpcb I\" and \"quillpcb O\" show the options of each mode.",
    "",
    "  -            mode I: the text on standard input (\"@-\": the list)",
    "  --dry-run    check and compute everything, write nothing: one line per",
    "               message that would be posted or conference exported",
    "  --quiet      no screens; problems still on standard error and in the log",
    "  --once       mode I: do not post a text again that one of the last 500",
    "               messages of the conference holds (sender, addressee,",
    "               subject and text the same); say which message it is",
    "  --json       one JSON object per line on standard output, no screens",
    "  --utf8       mode O: write the output file in UTF-8 with LF line ends,",
    "               the messages as shown to a caller without colour",
    "  --ansi       mode O: the same, with the colour codes as ANSI colours",
    "               (for less -R and the terminal)",
    "  --html       mode O: write one HTML page, with a contents list and",
    "               every message a link target (c<conference>m<number>)",
    "  -X<path>     the BBS's PCBOARD.DAT (wins over PCBDAT)",
    "  -h, --help   show this help and exit",
    "  --version    show the name and version and exit",
    "",
    "File names on the command line (input file, @list file, output file, -A",
    "and -I@ files) are host names, taken byte for byte; a name with a drive",
    "letter or a backslash is a DOS path on the BBS's drives.",
    "",
    "Environment:",
    "  PCBDAT                  path of PCBOARD.DAT (else pcboard.dat in the",
    "                          current directory)",
    "  PCBDRIVE, PCBDIR        the BBS's home directory",
    "  QUILLPCB_DRIVE_<L>      host directory of the BBS's drive <L>:",
    "",
    "Exit status: 0 done, 1 done with problems logged in quillpcb.log,",
    "2 refused (the reason on the screen and on standard error), 3 aborted.",
    "",
    "See quillpcb(1).",
};

}  // namespace

InformationRequest RequestedInformation(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return InformationRequest::kHelp;
    if (argument == "--version") return InformationRequest::kVersion;
  }
  return InformationRequest::kNone;
}

void WriteProgramHelp(Console& console) {
  for (std::string_view line : kHelp) console.WriteLine(line);
}

void WriteProgramVersion(Console& console) {
  console.WriteLine(std::string("quillpcb ") + QUILLPCB_VERSION);
}

}  // namespace quill
