// quillpcb-mkbbs: builds the sample BBS into a directory that stands for
// drive C: and prints the environment that points QUILLPCB at it.
//
//   eval "$(quillpcb-mkbbs /tmp/bbs)"
//   quillpcb O -CA -MS -U"JOHN DOE" new.txt
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/shell.h"
#include "sample/sample_bbs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

void PrintUsage(std::ostream& out) {
  out << "Usage: quillpcb-mkbbs [--bulk N] DIR\n"
         "\n"
         "Builds a small PCBoard BBS under DIR, which stands for drive C: (DIR/Pcb/Pcboard.dat,\n"
         "DIR/Pcb/Main/..., names on disk in mixed case), and prints the environment that\n"
         "points quillpcb at it, ready for eval:\n"
         "\n"
         "  eval \"$(quillpcb-mkbbs /tmp/bbs)\"\n"
         "\n"
         "DIR must be empty or not exist yet.\n"
         "\n"
         "  --bulk N   add N short messages to the Main Board (a base that takes a while\n"
         "             to export)\n";
}

bool ParseCount(std::string_view text, int32_t& count) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, count);
  return error == std::errc() && stop == end && count >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t bulk = 0;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      PrintUsage(std::cout);
      return 0;
    }
    if (argument == "--bulk" && i + 1 < argc) {
      if (!ParseCount(argv[++i], bulk)) {
        std::cerr << "quillpcb-mkbbs: --bulk needs a count of messages, not '" << argv[i] << "'\n";
        return kExitUsage;
      }
    } else if (dir.empty() && !argument.starts_with("-")) {
      dir = argument;
    } else {
      PrintUsage(std::cerr);
      return kExitUsage;
    }
  }
  if (dir.empty()) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }

  std::error_code error;
  const fs::path root = fs::absolute(dir, error).lexically_normal();
  if (fs::exists(root, error) && !fs::is_empty(root, error)) {
    std::cerr << "quillpcb-mkbbs: " << root.string()
              << " is not empty; give a new or empty directory\n";
    return kExitFailed;
  }
  if (!fs::create_directories(root, error) && error) {
    std::cerr << "quillpcb-mkbbs: cannot create " << root.string() << ": " << error.message()
              << "\n";
    return kExitFailed;
  }
  try {
    auto bbs = quill::BuildSampleBbs(root.string(), bulk);
    for (const auto& [name, value] : bbs->environment()) {
      std::cout << "export " << name << "=" << quill::QuoteForShell(value) << "\n";
    }
  } catch (const std::exception& failure) {
    std::cerr << "quillpcb-mkbbs: cannot build the BBS under " << root.string() << ": "
              << failure.what() << "\n";
    return kExitFailed;
  }
  std::cout.flush();
  std::cerr << ("quillpcb-mkbbs: sample BBS built under " + root.string() + " (drive C:)\n");
  return 0;
}
