/*
 * Unpacks stored flag bytes into one bool per bit. Flag i*8+b comes from bit b of byte i.
 */
#include "msgbase/flag_bits.h"

namespace quill {

std::vector<bool> BytesToFlagBits(std::string_view bytes) {
  // Every flag starts false, so only set bits need writing. For example, 0x05 sets flags 0 and 2.
  std::vector<bool> bits(bytes.size() * 8, false);
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    for (int b = 0; b < 8; ++b) {
      if (byte & (1u << b)) bits[i * 8 + b] = true;
    }
  }
  return bits;
}

}  // namespace quill
