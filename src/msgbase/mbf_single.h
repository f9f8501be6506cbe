// Reals in Microsoft Binary Format (MBF), the 4-byte numbers of the message
// base and index headers.
#ifndef QUILLPCB_MSGBASE_MBF_SINGLE_H_
#define QUILLPCB_MSGBASE_MBF_SINGLE_H_

#include <array>
#include <cstdint>
#include <optional>

namespace quill {

// A 4-byte real in Microsoft Binary Format, bytes in file order.
using MbfSingle = std::array<uint8_t, 4>;

float DecodeMbf(const uint8_t* bytes);
// nullopt when the value overflows the format (magnitude 2^127 and above,
// infinities, NaN).
std::optional<MbfSingle> EncodeMbf(float value);
// DecodeMbf rounded to the nearest 32-bit integer, ties to even.
int32_t DecodeMbfInteger(const uint8_t* bytes);
// EncodeMbf of a whole number (converted to single precision first). Values
// that cannot be stored give nullopt.
std::optional<MbfSingle> EncodeMbfInteger(int32_t value);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_MBF_SINGLE_H_
