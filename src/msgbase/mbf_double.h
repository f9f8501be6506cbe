// 8-byte reals in Microsoft Binary Format: the double-precision numbers of
// the users file (bytes downloaded and uploaded).
#ifndef QUILLPCB_MSGBASE_MBF_DOUBLE_H_
#define QUILLPCB_MSGBASE_MBF_DOUBLE_H_

#include <array>
#include <cstdint>
#include <optional>

namespace quill {

// Bytes 0 to 6 hold the mantissa after its leading 1, low byte first, with
// the sign in the top bit of byte 6; byte 7 the exponent, 129 for values from
// 1 up to 2. Zero is eight zero bytes.
using MbfDouble = std::array<uint8_t, 8>;

// nullopt when the value overflows the format (magnitude 2^127 and above,
// infinities, NaN); a magnitude below what the format holds gives zero.
std::optional<MbfDouble> EncodeMbfDouble(double value);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_MBF_DOUBLE_H_
