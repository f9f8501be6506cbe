// The base checker on a damaged message base: the input's parts are the base
// and the index of conference 0 of a small BBS. Checks: the check ends
// whatever the bytes say, and names every problem it counts in one line; its
// counts stay within what the files hold (active + killed messages at most
// the index's records); and a base it finds sound is one the export reads
// whole: "-MALL --private" (private messages too) ends as completed, without
// item errors, having written every active message.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "export/export_driver.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/fuzz_input.h"
#include "support/scratch_dir.h"
#include "support/test_host.h"

namespace {

using quill::BbsTree;

quill::Status NoImport(quill::Run&) { return quill::Status(); }

// The BBS of every run, built once; the export's output file lands in the
// scratch directory.
struct Bbs {
  Bbs() : tree({.conferences = {{.name = "MAIN"}}, .users = {{.name = "THE SYSOP"}}}) {
    if (chdir(quill::fuzzing::ScratchDir().c_str()) != 0) std::abort();
  }
  BbsTree tree;
};

// The message count of the closing line "Done!  Processed: ... - N
// Message(s)" on the screen; -1 when there is none.
int64_t ProcessedMessages(const quill::ScreenDouble& screen) {
  for (int row = 1; row <= 25; ++row) {
    const std::string text = screen.RowText(row);
    if (text.find("Done!") == std::string::npos) continue;
    const size_t dash = text.find("Conference(s) -");
    if (dash == std::string::npos) return -1;
    return std::strtoll(text.c_str() + dash + 15, nullptr, 10);
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill;
  static Bbs bbs;
  std::vector<std::string> parts = fuzzing::SplitFuzzInput(data, size, 2);
  fuzzing::ClearScratchDir();
  const std::string base = bbs.tree.MessageBaseFile(0);
  WriteHostFile(base, parts[0]);
  WriteHostFile(bbs.tree.MessageIndexFile(0), parts[1]);

  DirectFileSystem files;
  int64_t lines = 0;
  const BaseCheckResult result =
      CheckMessageBase(files, base, [&](const std::string&) { ++lines; });
  if (result.problems != lines) std::abort();
  const int64_t records = static_cast<int64_t>(parts[1].size() / 64);
  if (result.activeMessages < 0 || result.killedMessages < 0 ||
      result.activeMessages + result.killedMessages > records) {
    std::abort();
  }
  if (result.problems != 0) return 0;

  testing::TestHost test;
  for (const auto& [name, value] : bbs.tree.environment()) test.environment.variables[name] = value;
  const int status =
      RunMain(test.host, "O -C0 -MALL --private out.txt", {NoImport, ExportMessages});
  if (status != kExitCompleted || ProcessedMessages(test.screen) != result.activeMessages) {
    std::abort();
  }
  return 0;
}
