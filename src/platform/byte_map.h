// What each of the 256 byte values becomes in some output: its encoding in
// another character set, an escaped form. A text goes through a map at the
// speed of a table lookup (BufferedWriter::WriteMapped), and many bytes at a
// time where it is printable ASCII that the map keeps.
#ifndef QUILLPCB_PLATFORM_BYTE_MAP_H_
#define QUILLPCB_PLATFORM_BYTE_MAP_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quill {

class ByteMap {
 public:
  // The longest replacement of one byte.
  static constexpr size_t kMaxReplacement = 7;
  // Bytes of one entry: the replacement, then its length in the last byte.
  static constexpr size_t kEntryLength = kMaxReplacement + 1;

  // Every byte stands for itself.
  ByteMap();

  // `byte` becomes `replacement` (at most kMaxReplacement bytes; empty drops
  // the byte).
  void Set(uint8_t byte, std::string_view replacement);

  std::string_view Of(uint8_t byte) const {
    const auto& entry = entries_[byte];
    return {entry.data(), static_cast<size_t>(entry[kMaxReplacement])};
  }
  // True when `byte` stands for itself.
  bool Keeps(uint8_t byte) const { return keeps_[byte] != 0; }
  // The entry of `byte`: kEntryLength bytes, the replacement first and its
  // length last, for copying whole.
  const char* Entry(uint8_t byte) const { return entries_[byte].data(); }

  // Bytes looked at together by PrintablePrefix.
  static constexpr size_t kRunLength = 16;

  // How many of the kRunLength bytes at `bytes`, from the first, are
  // printable ASCII (0x20 to 0x7E) that the map keeps.
  size_t PrintablePrefix(const uint8_t* bytes) const {
    if (!printableKept_) return 0;
    Run run;
    std::memcpy(&run, bytes, sizeof run);
    Run stops = (run < 0x20) | (run > 0x7E);
    for (size_t i = 0; i < printableStopCount_; ++i) stops |= run == printableStops_[i];
    // The stops as bits, 0xFF for a byte that stops, in the order of memory.
    uint64_t halves[2];
    std::memcpy(halves, &stops, sizeof halves);
    if constexpr (std::endian::native == std::endian::little) {
      if (halves[0] != 0) return static_cast<size_t>(std::countr_zero(halves[0])) / 8;
      if (halves[1] != 0) return 8 + static_cast<size_t>(std::countr_zero(halves[1])) / 8;
    } else {
      if (halves[0] != 0) return static_cast<size_t>(std::countl_zero(halves[0])) / 8;
      if (halves[1] != 0) return 8 + static_cast<size_t>(std::countl_zero(halves[1])) / 8;
    }
    return kRunLength;
  }

 private:
  // kRunLength bytes as one value, compared byte by byte (a vector of the
  // compiler's, which works on all of them at once where the processor can).
  using Run = uint8_t __attribute__((vector_size(kRunLength)));

  // Notes which printable ASCII bytes the map does not keep.
  void FindPrintableStops();

  std::array<std::array<char, kEntryLength>, 256> entries_;
  std::array<uint8_t, 256> keeps_;
  // The printable ASCII bytes the map changes, each in every byte of a Run,
  // when there are few enough for PrintablePrefix to test them one by one;
  // printableKept_ is false when there are more.
  std::array<Run, 8> printableStops_{};
  size_t printableStopCount_ = 0;
  bool printableKept_ = true;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_BYTE_MAP_H_
