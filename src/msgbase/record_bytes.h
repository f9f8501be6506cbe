// Copying raw byte fields in and out of record buffers at their offsets.
#ifndef QUILLPCB_MSGBASE_RECORD_BYTES_H_
#define QUILLPCB_MSGBASE_RECORD_BYTES_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace quill {

template <size_t N>
void PutBytes(const std::array<uint8_t, N>& field, uint8_t* record, size_t offset) {
  std::copy_n(field.begin(), N, record + offset);
}

template <size_t N>
void GetBytes(const uint8_t* record, size_t offset, std::array<uint8_t, N>& field) {
  std::copy_n(record + offset, N, field.begin());
}

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_RECORD_BYTES_H_
