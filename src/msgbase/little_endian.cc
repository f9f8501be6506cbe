/*
 * Converts little-endian byte pairs and quads at a record position to integers and back. The
 * Word16 pair treats its two bytes as unsigned; the Int functions use two's complement.
 */
#include "msgbase/little_endian.h"

namespace quill {

int32_t DecodeWord16(const uint8_t* bytes) { return bytes[0] + 256 * bytes[1]; }

// Splits the value by division, for values 0 to 65535: 36524 gives high 142 (0x8E) and low 172
// (0xAC).
std::array<uint8_t, 2> EncodeWord16(int32_t value) {
  int32_t high = value / 256;
  int32_t low = value - 256 * high;
  return {static_cast<uint8_t>(low), static_cast<uint8_t>(high)};
}

int16_t DecodeInt16(const uint8_t* bytes) {
  // Going through uint16_t makes values above 0x7FFF read as negative: bytes 0x01, 0x80 form
  // 0x8001, which is -32767.
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

void EncodeInt16(int16_t value, uint8_t* out) {
  auto raw = static_cast<uint16_t>(value);
  out[0] = static_cast<uint8_t>(raw & 0xFFu);
  out[1] = static_cast<uint8_t>(raw >> 8);
}

int32_t DecodeInt32(const uint8_t* bytes) {
  // The bytes are assembled unsigned so the top byte's shift cannot overflow a signed int. The
  // final cast then reads bit 31 as the sign.
  uint32_t raw = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                 (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return static_cast<int32_t>(raw);
}

void EncodeInt32(int32_t value, uint8_t* out) {
  // Working on the unsigned form gives the two's complement bytes: -2 becomes 0xFE 0xFF 0xFF 0xFF.
  auto raw = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((raw >> (8 * i)) & 0xFFu);
}

}  // namespace quill
