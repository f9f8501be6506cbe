// The repair of a damaged or interrupted message base: the input's parts are
// the base and its index. The repair only ever cuts the files and blanks a
// "LOCKED" lock field, keeps every byte before the cuts, keeps every message
// the base counted whole, and leaves nothing for a second repair to do,
// whatever the bytes say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/base_repair.h"
#include "msgbase/index_record.h"
#include "msgbase/message_base_header.h"
#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/fuzz_input.h"
#include "support/host_doubles.h"
#include "support/scratch_dir.h"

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

// Where the last byte of the messages the base counts lies: the end of the
// furthest of the messages numbered from its lowest to its highest number
// that an index record names (killed ones too: their blocks stay), as far
// as the base holds them whole. 0 when the base counts none.
size_t CountedMessagesEnd(const std::string& base, const std::string& index) {
  using quill::IndexRecord;
  using quill::MessageBaseHeader;
  const auto* baseBytes = reinterpret_cast<const uint8_t*>(base.data());
  const auto header = MessageBaseHeader::DecodeFrom(baseBytes, base.size());
  if (!header || header->LowMessageNumber() < 1) return 0;
  const int64_t counted = int64_t{header->HighMessageNumber()} - header->LowMessageNumber() + 1;
  const int64_t records = static_cast<int64_t>(index.size() / IndexRecord::kEncodedLength);
  size_t end = 0;
  for (int64_t k = 0; k < counted && k < records; ++k) {
    const auto record = IndexRecord::DecodeFrom(
        reinterpret_cast<const uint8_t*>(index.data()) + k * IndexRecord::kEncodedLength,
        IndexRecord::kEncodedLength);
    const int64_t offset =
        record->headerOffset < 0 ? -int64_t{record->headerOffset} : int64_t{record->headerOffset};
    if (offset < 128 || static_cast<size_t>(offset) + 128 > base.size()) continue;
    const size_t blocks = baseBytes[offset + 9];  // the header's block count
    const size_t messageEnd = static_cast<size_t>(offset) + 128 * blocks;
    if (blocks > 0 && messageEnd <= base.size()) end = std::max(end, messageEnd);
  }
  return end;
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
  const std::string repaired = ReadHostFile(base);
  if (!KeptBeforeTheCut(parts[0], repaired, true) ||
      !KeptBeforeTheCut(parts[1], ReadHostFile(index), false) ||
      repaired.size() < CountedMessagesEnd(parts[0], parts[1])) {
    std::abort();
  }
  if (RepairMessageBase(files, clock, base, ignore) != 0) std::abort();
  return 0;
}
