/*
 * Maps the 64-byte index record to and from its fields at fixed offsets. Integers are stored
 * little-endian, names go through FixedText, and the reserved tail is copied as raw bytes. As a
 * result, any decoded record encodes back to the same bytes.
 */
#include "msgbase/index_record.h"

#include "msgbase/little_endian.h"
#include "msgbase/record_bytes.h"

namespace quill {
namespace {

// Each offset is the previous one plus that field's width: two 4-byte integers, two 25-byte names,
// one status byte, a 2-byte day and 3 reserved bytes, ending at 64.
constexpr size_t kHeaderOffsetOffset = 0;
constexpr size_t kMessageNumberOffset = 4;
constexpr size_t kToNameOffset = 8;
constexpr size_t kFromNameOffset = 33;
constexpr size_t kStatusOffset = 58;
constexpr size_t kDateDayOffset = 59;
constexpr size_t kReservedTailOffset = 61;

}  // namespace

void IndexRecord::EncodeTo(uint8_t* out) const {
  EncodeInt32(headerOffset, out + kHeaderOffsetOffset);
  EncodeInt32(messageNumber, out + kMessageNumberOffset);
  toName.EncodeTo(out + kToNameOffset);
  fromName.EncodeTo(out + kFromNameOffset);
  out[kStatusOffset] = status;
  // EncodeWord16 splits the day into its low and high bytes: 45386 gives 0x4A, 0xB1.
  PutBytes(EncodeWord16(dateDay), out, kDateDayOffset);
  PutBytes(reservedTail, out, kReservedTailOffset);
}

std::optional<IndexRecord> IndexRecord::DecodeFrom(const uint8_t* in, size_t n) {
  // Checking the length once up front lets every read below index `in` without further bounds
  // checks.
  if (n < kEncodedLength) return std::nullopt;
  IndexRecord record;
  record.headerOffset = DecodeInt32(in + kHeaderOffsetOffset);
  record.messageNumber = DecodeInt32(in + kMessageNumberOffset);
  record.toName = FixedText<25>::DecodeFrom(in + kToNameOffset);
  record.fromName = FixedText<25>::DecodeFrom(in + kFromNameOffset);
  record.status = in[kStatusOffset];
  // DecodeWord16 yields 0 to 65535, which fits uint16_t unchanged.
  record.dateDay = static_cast<uint16_t>(DecodeWord16(in + kDateDayOffset));
  GetBytes(in, kReservedTailOffset, record.reservedTail);
  return record;
}

}  // namespace quill
