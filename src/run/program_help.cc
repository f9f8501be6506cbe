/*
 * Holds the fixed text of the program's help and writes it, or the version line, to a Console.
 * RequestedInformation looks through the arguments first, and its answer tells the caller whether
 * to show one of these and exit instead of reading the command line further. The help is a
 * constant table written one entry per line, so changing the help means changing only kHelp.
 */
#include "run/program_help.h"

#include <string_view>

namespace quill {
namespace {

// Each entry is one screen line without its line end, which WriteLine adds. An empty entry gives a
// blank line. Escaped quotes appear as plain double quotes in the output.
constexpr std::string_view kHelp[] = {
    "Usage: quillpcb I -C<conference> [options] <file | @listfile | - | @->",
    "       quillpcb O [-C<conferences>] [-M<messages>] [options] <outputfile>",
    "       quillpcb --help | -h | --version",
    "",
    "Posts text files as messages into a conference of a PCBoard BBS (mode I),",
    "or exports messages of its conferences into one text file (mode O).",
    "\"quillpcb\" alone shows the usage screen, \"quillpcb I\" and \"quillpcb O\" the",
    "help screen of each mode. A value follows its option without a blank;",
    "option letters may be typed in either case.",
    "",
    "Mode I options:",
    "  -C#            the conference to post into (required)",
    "  -T\"to\"         the addressee (default ALL)",
    "  -F\"from\"       the sender (default SYSOP)",
    "  -S\"subject\"    the subject (default \"Text: \" and the file's name)",
    "  -R             receiver only: a private message to a user",
    "  -E             echo flag on",
    "  -D             the date and time of the text file instead of now",
    "  -A<file>       attach a file: copied into the attachment directory",
    "  -I\"tagline\"    a tagline under a line of ----, at the end of every message",
    "  -I@<tagfile>   the content of a tag file, at the end of every message",
    "  file           the text file to post; @listfile: every file it names;",
    "                 -: the text on standard input; @-: the list on it",
    "",
    "Mode O options:",
    "  -CA            the conferences the user selected for scanning",
    "  -C<list>       conference numbers, such as -C1 or '-C0;2-4'",
    "                 (-CALL or no -C: every conference)",
    "  -MS            the user's new messages",
    "  -MN<mmddyy>    messages dated on or after mmddyy",
    "  -ML<#>         the last # messages of each conference",
    "  -M<list>       message numbers, such as -M1843-1846 or -M1845-",
    "                 (-MALL or no -M: every message)",
    "  -U\"user\"       whose selection, pointers and new messages (default SYSOP)",
    "  -F\"name\"       only messages from a name that begins with this one",
    "  -T\"name\"       only messages to a name that begins with this one",
    "  -FT\"name\"      only messages from or to a name that begins with this one",
    "  -TS\"text\"      only messages whose header or text holds this text",
    "  -L             newest first",
    "  -SET           move the user's last-read pointers to the highest message",
    "                 exported; -SET#: to message #; -SETL: to the highest",
    "                 message; -SETL#: to the highest less # plus 1",
    "  -LONG, -NOH    long header box, or no header (default: short header box)",
    "  -A             append to the output file instead of replacing it",
    "  -Z\"command\"    run this command with the output file's name afterwards",
    "  --utf8         write the output file in UTF-8 with LF line ends, the",
    "                 messages as shown to a caller without colour",
    "  --ansi         the same, with the colour codes as ANSI colours",
    "  --html         write one HTML page, with a contents list and every",
    "                 message a link target (c<conference>m<number>)",
    "  --private      without -U: keep the private messages, each marked with its",
    "                 status",
    "Private messages (receiver only, password) go only to whom they are for:",
    "with -U, the user's own receiver-only messages (the sysop's: every one);",
    "without -U none, unless --private keeps them. Those left out are counted on",
    "the closing line. (QUILLPCB once exported them like any other message.)",
    "",
    "Options of both modes:",
    "  -X<path>       the BBS's PCBOARD.DAT (wins over PCBDAT)",
    "  --dry-run      check and compute everything, write nothing: one line per",
    "                 message that would be posted or conference exported",
    "  --quiet        no screens and no status line: a run where all is well",
    "                 prints nothing",
    "  --once         mode I: do not post a text that one of the last 500",
    "                 messages of the conference holds already",
    "  --json         one JSON object per line on standard output, no screens",
    "  -h, --help     show this help and exit",
    "  --version      show the name and version and exit",
    "Options the mode does not know, and arguments after the file argument, are",
    "ignored: one line on standard error names them, and the exit status stays.",
    "",
    "File names on the command line (input file, @list file, output file, -A",
    "and -I@ files) are host names, taken byte for byte; a name with a drive",
    "letter or a backslash is a DOS path on the BBS's drives.",
    "",
    "Environment:",
    "  PCBDAT               the path of PCBOARD.DAT (else pcboard.dat in the",
    "                       current directory)",
    "  PCBDRIVE, PCBDIR     the base of relative paths in PCBOARD.DAT",
    "  QUILLPCB_DRIVE_<L>   the host directory of the BBS's drive <L>:",
    "",
    "Exit status: 0 done, 1 done with problems logged in quillpcb.log,",
    "2 refused (the reason on the screen and on standard error), 3 stopped.",
    "",
    "See quillpcb(1).",
};

}  // namespace

// Arguments are scanned in order, so the first request wins: for "--version -h" the result is
// kVersion. The comparison is exact and case-sensitive, so "--HELP" or "-H" is not a request.
// Every argument counts, wherever it stands, so "I -C1 --help" also asks for the help.
InformationRequest RequestedInformation(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return InformationRequest::kHelp;
    if (argument == "--version") return InformationRequest::kVersion;
  }
  return InformationRequest::kNone;
}

void WriteProgramHelp(Console& console) {
  // The lines are written in table order with nothing added between them.
  for (std::string_view line : kHelp) console.WriteLine(line);
}

void WriteProgramVersion(Console& console) {
  // The version macro is appended after a single blank.
  console.WriteLine(std::string("quillpcb ") + QUILLPCB_VERSION);
}

}  // namespace quill
