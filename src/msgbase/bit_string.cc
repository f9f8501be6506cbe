/*
 * Expands each byte into eight characters, all '0' at first, with a '1' wherever that bit is set.
 */
#include "msgbase/bit_string.h"

namespace quill {

std::string BytesToBitString(std::string_view bytes) {
  std::string bits(bytes.size() * 8, '0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    for (int b = 0; b < 8; ++b) {
      // Bit b of byte i lands at i * 8 + b, so 0x05 sets characters 0 and 2.
      if (byte & (1u << b)) bits[i * 8 + b] = '1';
    }
  }
  return bits;
}

}  // namespace quill
