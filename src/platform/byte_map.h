// What each of the 256 byte values becomes in some output: its encoding in
// another character set, an escaped form. A text goes through a map at the
// speed of a table lookup (BufferedWriter::WriteMapped).
#ifndef QUILLPCB_PLATFORM_BYTE_MAP_H_
#define QUILLPCB_PLATFORM_BYTE_MAP_H_

#include <array>
#include <cstddef>
#include <cstdint>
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

 private:
  std::array<std::array<char, kEntryLength>, 256> entries_;
  std::array<uint8_t, 256> keeps_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_BYTE_MAP_H_
