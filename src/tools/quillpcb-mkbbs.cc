// quillpcb-mkbbs: builds the sample BBS into a directory that stands for
// drive C: and prints the environment that points QUILLPCB at it.
//
//   out=$(quillpcb-mkbbs /tmp/bbs) && eval "$out"
//   quillpcb O -CA -MS -U"MARY SMITH" new.txt
#include <getopt.h>

#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "msgbase/index_record.h"
#include "platform/shell.h"
#include "platform/standard_descriptors.h"
#include "platform/visible_text.h"
#include "sample/sample_bbs.h"

namespace {

namespace fs = std::filesystem;

// Exit status 2 means the command line was wrong, and 1 means the command line was right but DIR
// was not empty or the BBS could not be built; success returns 0 directly.
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

// The limit for --bulk is printed from MaxSampleBulkMessages and kMaxIndexRecords, so the help
// text always matches the checks in main.
void PrintUsage(std::ostream& out) {
  out << "Usage: quillpcb-mkbbs [--bulk=N] DIR\n"
         "       quillpcb-mkbbs --help | -h | --version\n"
         "\n"
         "Builds a small PCBoard BBS under DIR, which stands for drive C:\n"
         "(DIR/Pcb/Pcboard.dat, DIR/Pcb/Main/..., names on disk in mixed case), and\n"
         "prints the environment that points quillpcb at it, ready for eval:\n"
         "\n"
         "  out=$(quillpcb-mkbbs /tmp/bbs) && eval \"$out\"\n"
         "\n"
         "DIR must be empty or not exist yet; it is created with its parents.\n"
         "\n"
         "  --bulk=N       add N short messages to the Main Board: a base large enough\n"
         "                 that an export of it takes a while (also --bulk N); N at\n"
         "                 most "
      << quill::MaxSampleBulkMessages() << ", as a conference's index holds at most "
      << quill::kMaxIndexRecords << "\n"
      << "                 records\n"
         "  -h, --help     show this help and exit\n"
         "  --version      show the name and version and exit\n"
         "\n"
         "Exit status: 0 built, 1 DIR not empty or the BBS not built there, 2 a wrong\n"
         "command line.\n"
         "\n"
         "See quillpcb-mkbbs(1).\n";
}

// A value from the command line or the host for a line on standard error,
// its control characters made visible.
std::string Shown(std::string_view text) {
  return quill::VisibleText(text, quill::TextCharset::kUtf8);
}

// Says on standard error what on the command line cannot be used, then the
// usage.
int Misused(const std::string& what) {
  std::cerr << "quillpcb-mkbbs: " << Shown(what) << "\n";
  PrintUsage(std::cerr);
  return kExitUsage;
}

// Accepts only a whole non-negative decimal that fits int32_t. For example, "12x" stops at 'x', ""
// and "+5" fail to parse, "99999999999" is out of range, and "-3" parses but is refused by the
// sign test.
bool ParseCount(std::string_view text, int32_t& count) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, count);
  return error == std::errc() && stop == end && count >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  quill::HoldStandardDescriptors();
  static const option kOptions[] = {
      {"bulk", required_argument, nullptr, 'b'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  // Help and version win over everything else on the line, as given.
  bool help = false;
  bool version = false;
  std::string misused;
  const char* bulk_text = nullptr;
  // Turns off getopt's own messages, so each misuse is reported once, through Misused.
  opterr = 0;
  int choice;
  // The leading ':' makes a long option with no argument come back as ':' instead of '?', so the
  // missing count gets its own message.
  while ((choice = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1) {
    switch (choice) {
      case 'h':
        help = true;
        break;
      case 'V':
        version = true;
        break;
      case 'b':
        bulk_text = optarg;
        break;
      case ':':
        // getopt_long has already stepped past the option, so argv[optind - 1] is the option as
        // written, such as "--bulk".
        misused = std::string(argv[optind - 1]) + " needs a count of messages";
        break;
      default:
        // A short option by its letter; a long one as it was written.
        if (misused.empty()) {
          // For an unknown long option optopt is 0, so the word from argv is shown instead of a
          // letter.
          misused = "unknown option " + (optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                                     : std::string(argv[optind - 1]));
        }
    }
  }
  if (help) {
    PrintUsage(std::cout);
    return 0;
  }
  if (version) {
    std::cout << "quillpcb-mkbbs " << QUILLPCB_VERSION << "\n";
    return 0;
  }
  if (!misused.empty()) return Misused(misused);
  // An empty argument such as "" is refused here, just as a missing directory is.
  if (argc - optind == 0 || *argv[optind] == '\0') {
    return Misused("give the directory to build the BBS in");
  }
  if (argc - optind > 1) {
    std::string extra;
    for (int i = optind + 1; i < argc; ++i) extra += std::string(" ") + argv[i];
    return Misused("one directory only, not also" + extra);
  }
  // Without --bulk the count stays 0, so no extra messages are added.
  int32_t bulk = 0;
  if (bulk_text != nullptr && !ParseCount(bulk_text, bulk)) {
    std::cerr << "quillpcb-mkbbs: --bulk needs a count of messages, not '" << Shown(bulk_text)
              << "'\n";
    return kExitUsage;
  }
  // The limit leaves room in the Main Board's index for its own messages, which number
  // kMaxIndexRecords minus the limit.
  if (bulk > quill::MaxSampleBulkMessages()) {
    const int32_t most = quill::MaxSampleBulkMessages();
    std::cerr << "quillpcb-mkbbs: --bulk " << bulk << " is too many: a conference's index holds "
              << "at most " << quill::kMaxIndexRecords << " records, and the Main Board has "
              << quill::kMaxIndexRecords - most << " messages of its own; give --bulk " << most
              << " or less\n";
    return kExitUsage;
  }
  const std::string dir = argv[optind];

  std::error_code error;
  // The error_code overloads keep filesystem failures from throwing. The absolute, normalised path
  // is the one that is built and shown in every message.
  const fs::path root = fs::absolute(dir, error).lexically_normal();
  // Any entry in an existing directory is refused, so files already there are never mixed into the
  // BBS.
  if (fs::exists(root, error) && !fs::is_empty(root, error)) {
    std::cerr << "quillpcb-mkbbs: " << Shown(root.string())
              << " is not empty; give a new or empty directory\n";
    return kExitFailed;
  }
  // create_directories returns false without an error when the directory already exists and is
  // empty, so only a real error stops the run.
  if (!fs::create_directories(root, error) && error) {
    std::cerr << "quillpcb-mkbbs: cannot create " << Shown(root.string()) << ": " << error.message()
              << "; give a directory that can be created\n";
    return kExitFailed;
  }
  try {
    auto bbs = quill::BuildSampleBbs(root.string(), bulk);
    // Each variable is printed as an export line with its value quoted for the shell, so that eval
    // of the whole output sets them all.
    for (const auto& [name, value] : bbs->environment()) {
      std::cout << "export " << name << "=" << quill::QuoteForShell(value) << "\n";
    }
  } catch (const std::exception& failure) {
    std::cerr << "quillpcb-mkbbs: cannot build the BBS under " << Shown(root.string()) << ": "
              << Shown(failure.what()) << "\n";
    return kExitFailed;
  }
  // Standard output is flushed before the note on standard error, so the exports are fully written
  // out before the success line appears.
  std::cout.flush();
  // The note is joined into one string first, so it is inserted into std::cerr in one piece.
  std::cerr << ("quillpcb-mkbbs: sample BBS built under " + Shown(root.string()) + " (drive C:)\n");
  return 0;
}
