#include "msgbase/mbf_double.h"

#include <bit>

namespace quill {
namespace {

// An IEEE double's biased exponent less this is the MBF exponent (the
// biases 1023 and 129).
constexpr int kExponentShift = 1023 - 129;
// The IEEE mantissa's 52 bits are the top of the MBF mantissa's 55.
constexpr int kMantissaShift = 55 - 52;

}  // namespace

std::optional<MbfDouble> EncodeMbfDouble(double value) {
  const uint64_t ieee = std::bit_cast<uint64_t>(value);
  const uint64_t sign = ieee >> 63;
  const int exponent = static_cast<int>((ieee >> 52) & 0x7FFu) - kExponentShift;
  const uint64_t mantissa = (ieee & 0xFFFFFFFFFFFFFull) << kMantissaShift;
  if (exponent > 255) return std::nullopt;
  if (exponent < 1) return MbfDouble{};
  MbfDouble bytes;
  for (size_t i = 0; i < 7; ++i) bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x7Fu) | (sign << 7));
  bytes[7] = static_cast<uint8_t>(exponent);
  return bytes;
}

}  // namespace quill
