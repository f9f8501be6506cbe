// Record bytes for golden-byte tests of the BBS's records.
#ifndef QUILLPCB_TESTS_SUPPORT_RECORD_BYTES_H_
#define QUILLPCB_TESTS_SUPPORT_RECORD_BYTES_H_

#include <cstdint>
#include <string>

namespace quill::testing {

// The bytes that `record.EncodeTo` writes. The buffer starts filled with 0x55
// so that a byte the encoder leaves unwritten shows in the comparison.
template <typename Record>
std::string EncodedBytes(const Record& record) {
  std::string bytes(Record::kEncodedLength, '\x55');
  record.EncodeTo(reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

inline const uint8_t* BytesOf(const std::string& bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.data());
}

// `length` bytes, all different for lengths up to 256, half of them above
// 0x7F: a record decoded from them must encode back to the same bytes.
inline std::string PatternBytes(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  return bytes;
}

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_RECORD_BYTES_H_
