// One record of a message base's index file: where a message's header lies
// in the base, and its number, names, status and day, for selecting messages
// without reading the base.
#ifndef QUILLPCB_MSGBASE_INDEX_RECORD_H_
#define QUILLPCB_MSGBASE_INDEX_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "msgbase/fixed_text.h"

namespace quill {

// An index holds at most this many records: the BBS numbers them with a
// 16-bit signed quantity. A conference's messages from its lowest number to
// its highest, killed ones included, are at most as many.
inline constexpr int64_t kMaxIndexRecords = 32767;

// Record k (from 1) of the index lies at byte (k - 1) * 64 and belongs to
// message number lowMessageNumber + k - 1 of the base.
class IndexRecord {
 public:
  static constexpr size_t kEncodedLength = 64;

  // Writes the 64 bytes of the record to `out`.
  void EncodeTo(uint8_t* out) const;
  // Reads a record from the first 64 bytes at `in`; nullopt when `n` is
  // shorter than a record. Any 64 bytes form a record; one whose
  // `headerOffset` is 0 or negative has no message behind it.
  static std::optional<IndexRecord> DecodeFrom(const uint8_t* in, size_t n);

  bool operator==(const IndexRecord&) const = default;

  int32_t headerOffset = 0;               // offset 0: the header's byte offset in the base
  int32_t messageNumber = 0;              // offset 4
  FixedText<25> toName;                   // offset 8
  FixedText<25> fromName;                 // offset 33
  uint8_t status = ' ';                   // offset 58: as in the message header
  uint16_t dateDay = 0;                   // offset 59: JulianDay of the message date
  std::array<uint8_t, 3> reservedTail{};  // offset 61
};

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_INDEX_RECORD_H_
