// The import of fuzzed text: the input's parts are the text file, the tag
// file and a byte that chooses the run's options (subject, addressee,
// tagline, echo, receiver-only, line limit). The message base must pass the
// base checker after every run, whatever the texts hold: the composer splits
// and pads every text into whole messages, and the appender writes them
// whole. Checks: the exit status is one of 0 to 3; both bases of the BBS pass
// the base checker.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "export/export_driver.h"
#include "import/import_driver.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/fuzz_input.h"
#include "support/properties.h"
#include "support/scratch_dir.h"
#include "support/test_host.h"

namespace {

using quill::BbsTree;

template <size_t N>
const char* Choose(const char* const (&options)[N], uint8_t byte) {
  return options[byte % N];
}

// The run's options from the selector byte.
std::string Options(uint8_t selector) {
  static const char* const kSubjects[] = {"", "-S\"A SUBJECT OF MORE THAN TWENTY-FIVE LETTERS\""};
  static const char* const kAddressees[] = {
      "", "-T\"JOHN DOE\"",
      "-T\"AN ADDRESSEE WHOSE NAME IS FAR LONGER THAN THE SIXTY CHARACTERS OF ONE HEADER\""};
  static const char* const kTaglines[] = {"", "-I@TAGS.TXT", "-I\"SENT WITH QUILLPCB\""};
  static const char* const kFlags[] = {"", "-E -R"};
  return std::string("I ") + Choose(kSubjects, selector) + " " +
         Choose(kAddressees, selector >> 1) + " " + Choose(kTaglines, selector >> 3) + " " +
         Choose(kFlags, selector >> 5) + (selector & 0x40 ? " -C1" : " -C0") + " IN.TXT";
}

// Two BBSes built once, one with a small line limit (many parts) and one
// with the BBS's usual limit whose message lines end with CR (a "foreign"
// board); conference 1 carries long addressees. The message bases are put
// back before each run.
struct Bbs {
  Bbs(int16_t max_lines, bool foreign)
      : tree({.conferences = {{.name = "MAIN", .messages = {{.lines = {"FIRST"}}}},
                              {.name = "LONG TO", .longToNames = 1}},
              .users = {{.name = "THE SYSOP", .flagSet5 = {0, 1}},
                        {.name = "JOHN DOE", .flagSet5 = {0, 1}}},
              .maxMessageLines = max_lines,
              .foreignBoard = foreign}),
        separator(foreign ? '\r' : '\xE3') {
    for (int conference : {0, 1}) {
      bases.push_back(quill::ReadHostFile(tree.MessageBaseFile(conference)));
      indexes.push_back(quill::ReadHostFile(tree.MessageIndexFile(conference)));
    }
  }

  void Restore() const {
    for (int conference : {0, 1}) {
      quill::WriteHostFile(tree.MessageBaseFile(conference), bases[conference]);
      quill::WriteHostFile(tree.MessageIndexFile(conference), indexes[conference]);
    }
  }

  BbsTree tree;
  char separator;
  std::vector<std::string> bases;
  std::vector<std::string> indexes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Bbs small_limit(5, false);
  static const Bbs usual_limit(99, true);
  static const bool in_scratch = chdir(quill::fuzzing::ScratchDir().c_str()) == 0;
  if (!in_scratch) std::abort();
  std::vector<std::string> parts = quill::fuzzing::SplitFuzzInput(data, size, 3);
  const uint8_t selector = parts[2].empty() ? 0 : static_cast<uint8_t>(parts[2][0]);
  const Bbs& bbs = selector & 0x80 ? usual_limit : small_limit;
  quill::fuzzing::ClearScratchDir();
  quill::fuzzing::WriteScratchFile("IN.TXT", parts[0]);
  quill::fuzzing::WriteScratchFile("TAGS.TXT", parts[1]);
  bbs.Restore();

  quill::testing::TestHost test;
  for (const auto& [name, value] : bbs.tree.environment()) test.environment.variables[name] = value;
  quill::fuzzing::RequireDocumentedExitStatus(quill::RunMain(
      test.host, Options(selector), {quill::ImportMessages, quill::ExportMessages}));

  quill::DirectFileSystem files;
  for (int conference : {0, 1}) {
    const quill::BaseCheckResult result = quill::CheckMessageBase(
        files, bbs.tree.MessageBaseFile(conference),
        [](const std::string& problem) { std::fprintf(stderr, "%s\n", problem.c_str()); },
        bbs.separator);
    if (result.problems != 0) std::abort();
  }
  return 0;
}
