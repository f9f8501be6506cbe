/*
 * Fills and updates the table behind ByteMap. Each entry holds up to kMaxReplacement bytes, with
 * their length in its last byte, and keeps_ marks the bytes that map to themselves. After every
 * Set, the list of printable ASCII bytes that PrintablePrefix must stop at is rebuilt.
 */
#include "platform/byte_map.h"

#include <cstring>

namespace quill {

ByteMap::ByteMap() {
  for (size_t byte = 0; byte < entries_.size(); ++byte) {
    const char self = static_cast<char>(byte);
    auto& entry = entries_[byte];
    entry.fill('\0');
    entry[0] = self;
    // Every byte starts as its own one-byte replacement.
    entry[kMaxReplacement] = 1;
    keeps_[byte] = 1;
  }
}

void ByteMap::Set(uint8_t byte, std::string_view replacement) {
  // A longer replacement is cut to its first kMaxReplacement bytes.
  if (replacement.size() > kMaxReplacement) replacement = replacement.substr(0, kMaxReplacement);
  auto& entry = entries_[byte];
  entry.fill('\0');
  replacement.copy(entry.data(), replacement.size());
  entry[kMaxReplacement] = static_cast<char>(replacement.size());
  // A byte set to itself, as with Set('y', "y"), still counts as kept.
  keeps_[byte] = replacement.size() == 1 && static_cast<uint8_t>(replacement[0]) == byte;
  FindPrintableStops();
}

void ByteMap::FindPrintableStops() {
  printableStopCount_ = 0;
  printableKept_ = true;
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    if (keeps_[static_cast<size_t>(byte)]) continue;
    // With more than eight changed printable bytes, the run test is switched off; PrintablePrefix
    // then returns 0 and WriteMapped goes byte by byte.
    if (printableStopCount_ == printableStops_.size()) {
      printableKept_ = false;
      return;
    }
    Run stop;
    // The byte fills every lane of the Run, so one vector compare finds it anywhere in a run.
    std::memset(&stop, byte, sizeof stop);
    printableStops_[printableStopCount_++] = stop;
  }
}

}  // namespace quill
