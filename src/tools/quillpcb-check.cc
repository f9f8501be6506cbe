// quillpcb-check: checks the message bases of a PCBoard BBS against their
// indexes. With --repair it first mends, under the BBS's lock, what a writer
// stopped midway left (a stale "LOCKED", the leftovers of an interrupted
// append), and nothing else. One line per problem or repair on standard
// output; the exit status is the number of problems (left after the repair),
// 255 for 255 or more and for a command line it cannot use. See
// quillpcb-check.1.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "check/bbs_check.h"
#include "platform/console_output.h"
#include "platform/cp437.h"
#include "platform/dos_path_resolver.h"
#include "platform/posix_file_system.h"
#include "platform/process_environment.h"
#include "platform/standard_descriptors.h"
#include "platform/visible_text.h"

namespace {

constexpr int kMaxExitStatus = 255;

constexpr const char* kUsage =
    "Usage: quillpcb-check [--repair] [-v] [-X<path>] [conference-list ...]\n"
    "       quillpcb-check --help | -h | --version\n"
    "\n"
    "Checks each conference's message base against its index and prints one line\n"
    "per problem; exits with the number of problems (255 for 255 or more, and for\n"
    "a command line it cannot use). Without a list every defined conference is\n"
    "checked; a list is like 5, '1;3-5', -5 (0 to 5) or 7- (7 to the last).\n"
    "\n"
    "  --repair       first mend what a writer stopped in the middle of an append\n"
    "                 left: clear a \"LOCKED\" that no program holds and that has\n"
    "                 stood for a minute, and cut the leftovers of the append;\n"
    "                 every change and everything left alone is one line\n"
    "  -v, --verbose  also a line with the message counts of every conference\n"
    "  -X<path>       the BBS's PCBOARD.DAT (wins over PCBDAT)\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the name and version and exit\n"
    "\n"
    "Environment: PCBDAT, PCBDRIVE, PCBDIR and QUILLPCB_DRIVE_<L>, as for quillpcb.\n"
    "\n"
    "See quillpcb-check(1).\n";

// A line for the terminal: code page 437 text with its control characters
// made visible (an option as typed may hold any byte), then as the terminal
// shows code page 437.
std::string ScreenLine(std::string_view line, bool utf8) {
  std::string text;
  quill::AppendScreenText(quill::VisibleText(line, quill::TextCharset::kCp437), utf8, text);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  quill::HoldStandardDescriptors();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(quill::Utf8ToCp437(argv[i]));
  const quill::Result<quill::BbsCheckSettings> settings = quill::ParseCheckArguments(arguments);
  const bool utf8 = quill::LocaleUsesUtf8();
  if (!settings) {
    std::cerr << ScreenLine("quillpcb-check: " + settings.status().message(), utf8) << "\n"
              << kUsage;
    return kMaxExitStatus;
  }
  if (settings->help) {
    std::cout << kUsage;
    return 0;
  }
  if (settings->version) {
    std::cout << "quillpcb-check " << QUILLPCB_VERSION << "\n";
    return 0;
  }
  quill::ProcessEnvironment environment;
  quill::PosixFileSystem files(environment);
  // What the lines said, so that a drive already named in them is not
  // named again below.
  std::string said;
  const int64_t problems =
      quill::CheckBbs(files, environment, *settings, [&](const std::string& line) {
        said += line;
        std::cout << ScreenLine(line, utf8) << '\n';
      });
  for (const std::string& line : quill::UnmappedDriveLines(files, said)) {
    std::cerr << "quillpcb-check: " << line << "\n";
  }
  return static_cast<int>(std::min<int64_t>(problems, kMaxExitStatus));
}
