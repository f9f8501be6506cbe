// The repair of a damaged or interrupted message base: the input's parts are
// the base and its index. The repair only ever cuts the files and blanks a
// "LOCKED" lock field, keeps every byte before the cuts, and leaves nothing
// for a second repair to do, whatever the bytes say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/base_repair.h"
#include "support/direct_file_system.h"
#include "support/host_doubles.h"
#include "support/fuzz_input.h"
#include "support/scratch_dir.h"
#include "sample/host_files.h"

namespace {

// True when `after` is `before` cut to its length, but for the lock field
// (bytes 16 to 21), which may have become six blanks.
bool KeptBeforeTheCut(const std::string& before, const std::string& after, bool base) {
  if (after.size() > before.size()) return false;
  for (size_t i = 0; i < after.size(); ++i) {
    const bool lockField = base && i >= 16 && i < 22;
    if (after[i] != before[i] && !(lockField && after[i] == ' ')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill;
  std::vector<std::string> parts = fuzzing::SplitFuzzInput(data, size, 2);
  fuzzing::ClearScratchDir();
  const std::string base = fuzzing::WriteScratchFile("MSGS", parts[0]);
  const std::string index = fuzzing::WriteScratchFile("MSGS.idx", parts[1]);
  DirectFileSystem files;
  FakeClock clock;
  // Every "LOCKED" has stood long enough to be cleared.
  clock.epoch_seconds = files.ModificationTime(base)->epochSeconds + kStaleLockSeconds;
  const auto ignore = [](const std::string&) {};
  RepairMessageBase(files, clock, base, ignore);
  if (!KeptBeforeTheCut(parts[0], ReadHostFile(base), true) ||
      !KeptBeforeTheCut(parts[1], ReadHostFile(index), false)) {
    std::abort();
  }
  if (RepairMessageBase(files, clock, base, ignore) != 0) std::abort();
  return 0;
}
