// The export of a damaged message base: the input's parts are the base and
// the index of conference 0 of a small BBS, and five bytes that choose the
// run: header style and output form, message selection, direction and name
// filter, text filter, user and pointer update, and the poll at which Esc is
// pressed (0: never). Checks: the export ends, as completed (with or without item
// errors) or by the abort, whatever the files hold.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "export/export_driver.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/fuzz_input.h"
#include "support/scratch_dir.h"
#include "support/test_host.h"

namespace {

using quill::BbsTree;

quill::Status NoImport(quill::Run&) { return quill::Status(); }

template <size_t N>
const char* Choose(const char* const (&options)[N], uint8_t byte) {
  return options[byte % N];
}

// The run's options from the selector bytes.
std::string Options(const std::string& selector) {
  static const char* const kStyles[] = {"", "-LONG", "-NOH"};
  static const char* const kForms[] = {"", "--utf8", "--ansi", "--html"};
  static const char* const kSelections[] = {"-MALL", "-MS", "-ML3", "-MN011597", "-M1-3;7;2", ""};
  static const char* const kDirections[] = {"", "-L"};
  static const char* const kNameFilters[] = {"", "-F\"SYSOP\"", "-T\"JOHN DOE\"", "-FT\"JOHN\"",
                                             "-F\"JOHN DOE\" -T\"ALL\""};
  static const char* const kTextFilters[] = {"", "-TS\"HELLO\""};
  static const char* const kUsers[] = {"", "-U\"JOHN DOE\""};
  static const char* const kPointers[] = {"", "-SET", "-SETL"};
  auto byte = [&](size_t i) { return i < selector.size() ? static_cast<uint8_t>(selector[i]) : 0; };
  return std::string("O -C0 ") + Choose(kStyles, byte(0)) + " " + Choose(kForms, byte(0) >> 2) +
         " " + Choose(kSelections, byte(1)) + " " + Choose(kDirections, byte(2)) + " " +
         Choose(kNameFilters, byte(2) >> 1) + " " + Choose(kTextFilters, byte(3)) + " " +
         Choose(kUsers, byte(3) >> 1) + " " + Choose(kPointers, byte(3) >> 2) + " out.txt";
}

// The BBS of every run, built once; the files an export may change are put
// back before each run.
struct Bbs {
  Bbs()
      : tree({.conferences = {{.name = "MAIN"}, {.name = "SECOND"}},
              .users = {{.name = "THE SYSOP", .lastRead = {{0, 2}}},
                        {.name = "JOHN DOE", .flagSet5 = {0}, .lastRead = {{0, 1}}}}}),
        users(quill::ReadHostFile(tree.UsersFile())),
        usersInfo(quill::ReadHostFile(tree.UsersInfoFile())) {
    // Relative names (the output file, the error log) land in the scratch
    // directory.
    if (chdir(quill::fuzzing::ScratchDir().c_str()) != 0) std::abort();
  }

  BbsTree tree;
  std::string users;
  std::string usersInfo;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Bbs bbs;
  std::vector<std::string> parts = quill::fuzzing::SplitFuzzInput(data, size, 3);
  quill::fuzzing::ClearScratchDir();
  quill::WriteHostFile(bbs.tree.MessageBaseFile(0), parts[0]);
  quill::WriteHostFile(bbs.tree.MessageIndexFile(0), parts[1]);
  quill::WriteHostFile(bbs.tree.UsersFile(), bbs.users);
  quill::WriteHostFile(bbs.tree.UsersInfoFile(), bbs.usersInfo);

  quill::testing::TestHost test;
  for (const auto& [name, value] : bbs.tree.environment()) test.environment.variables[name] = value;
  test.keyboard.esc_on_poll = parts[2].size() > 4 ? static_cast<uint8_t>(parts[2][4]) : 0;
  const int status =
      quill::RunMain(test.host, Options(parts[2]), {NoImport, quill::ExportMessages});
  if (status != quill::kExitCompleted && status != quill::kExitItemErrorsLogged &&
      status != quill::kExitAborted) {
    std::abort();
  }
  return 0;
}
