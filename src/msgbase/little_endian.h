// Little-endian integers at record offsets: the 16-bit words of the BBS's
// files and plain signed 16- and 32-bit integers.
#ifndef QUILLPCB_MSGBASE_LITTLE_ENDIAN_H_
#define QUILLPCB_MSGBASE_LITTLE_ENDIAN_H_

#include <array>
#include <cstdint>

namespace quill {

int32_t DecodeWord16(const uint8_t* bytes);
std::array<uint8_t, 2> EncodeWord16(int32_t value);

// Little-endian plain integers.
int16_t DecodeInt16(const uint8_t* bytes);
void EncodeInt16(int16_t value, uint8_t* out);
int32_t DecodeInt32(const uint8_t* bytes);
void EncodeInt32(int32_t value, uint8_t* out);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_LITTLE_ENDIAN_H_
