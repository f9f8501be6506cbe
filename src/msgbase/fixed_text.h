// Fixed-width text fields of the BBS's records: text left-justified, padded
// with spaces (0x20) to the field's width and cut at it, without terminator.
#ifndef QUILLPCB_MSGBASE_FIXED_TEXT_H_
#define QUILLPCB_MSGBASE_FIXED_TEXT_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

// `text` cut to its first `width` bytes, or padded with spaces to `width`.
std::string FixedWidth(std::string_view text, size_t width);

// A text field of N bytes. The bytes are kept exactly as set or as read, so
// that a field read from disk is written back unchanged whatever it holds.
template <size_t N>
class FixedText {
 public:
  static constexpr size_t kEncodedLength = N;

  // The empty text: N spaces.
  FixedText() { bytes_.fill(' '); }

  // Stores `text` cut or space-padded to N bytes.
  void Set(std::string_view text) {
    std::string field = FixedWidth(text, N);
    std::copy_n(field.begin(), N, bytes_.begin());
  }

  // The field's N bytes as stored, padding included.
  std::string Raw() const { return std::string(bytes_.begin(), bytes_.end()); }
  // The same bytes without a copy, for reading them where they stand.
  std::string_view View() const { return {reinterpret_cast<const char*>(bytes_.data()), N}; }

  void EncodeTo(uint8_t* out) const { std::copy_n(bytes_.begin(), N, out); }

  // Takes the N bytes at `in` as they stand.
  static FixedText DecodeFrom(const uint8_t* in) {
    FixedText field;
    std::copy_n(in, N, field.bytes_.begin());
    return field;
  }

  bool operator==(const FixedText&) const = default;

 private:
  std::array<uint8_t, N> bytes_;
};

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_FIXED_TEXT_H_
