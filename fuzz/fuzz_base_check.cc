// The base checker on a damaged message base: the input's parts are the base
// and its index. Every problem counted must be reported, and the check must
// end, whatever the bytes say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "support/direct_file_system.h"
#include "support/fuzz_input.h"
#include "support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill;
  std::vector<std::string> parts = fuzzing::SplitFuzzInput(data, size, 2);
  fuzzing::ClearScratchDir();
  const std::string base = fuzzing::WriteScratchFile("MSGS", parts[0]);
  fuzzing::WriteScratchFile("MSGS.idx", parts[1]);
  DirectFileSystem files;
  int64_t lines = 0;
  BaseCheckResult result = CheckMessageBase(files, base, [&](const std::string&) { ++lines; });
  if (result.problems != lines) std::abort();
  return 0;
}
