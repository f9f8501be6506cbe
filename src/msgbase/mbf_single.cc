/*
 * Converts between 4-byte MBF reals and IEEE single floats by moving the sign and shifting the
 * exponent; both formats keep the same 23-bit mantissa. The integer helpers add rounding on read
 * and float conversion on write.
 */
#include "msgbase/mbf_single.h"

#include <bit>

#include "platform/decimal.h"

namespace quill {

float DecodeMbf(const uint8_t* bytes) {
  uint8_t exponent = bytes[3];
  // The MBF exponent is 2 above the IEEE biased exponent for the same value (1.0 is 0x81 against
  // 127). Exponent 0 means zero, while 1 or 2 would need a denormal, so all three read as zero.
  if (exponent <= 2) return 0.0f;
  uint32_t sign = (bytes[2] & 0x80u) ? 1u : 0u;
  uint32_t mantissa = (static_cast<uint32_t>(bytes[2] & 0x7Fu) << 16) |
                      (static_cast<uint32_t>(bytes[1]) << 8) | bytes[0];
  // The sign moves from bit 7 of byte 2 to bit 31; the mantissa bits keep their places.
  uint32_t ieee = (sign << 31) | (static_cast<uint32_t>(exponent - 2) << 23) | mantissa;
  return std::bit_cast<float>(ieee);
}

std::optional<MbfSingle> EncodeMbf(float value) {
  uint32_t ieee = std::bit_cast<uint32_t>(value);
  uint32_t sign = ieee >> 31;
  uint32_t exponent = (ieee >> 23) & 0xFFu;
  uint32_t mantissa = ieee & 0x7FFFFFu;
  // 254 plus 2 no longer fits in a byte, and 255 is infinity or NaN, so both are refused.
  if (exponent >= 254) return std::nullopt;
  // Zero and denormals become MBF zero with the sign dropped, so -0.0f gives four zero bytes.
  if (exponent == 0) return MbfSingle{0, 0, 0, 0};
  return MbfSingle{
      static_cast<uint8_t>(mantissa & 0xFFu), static_cast<uint8_t>((mantissa >> 8) & 0xFFu),
      static_cast<uint8_t>((sign << 7) | (mantissa >> 16)), static_cast<uint8_t>(exponent + 2)};
}

// RoundToInt32 is what makes 2.5 read as 2 and 3.5 as 4.
int32_t DecodeMbfInteger(const uint8_t* bytes) { return RoundToInt32(DecodeMbf(bytes)); }

std::optional<MbfSingle> EncodeMbfInteger(int32_t value) {
  return EncodeMbf(static_cast<float>(value));
}

}  // namespace quill
