/*
 * Reads and writes the 128-byte block 0 of a message base by copying each field's bytes to and
 * from its offset, so decoding then encoding keeps every byte. The number accessors convert the
 * three MBF fields to whole numbers on demand. The setters write a number back only when it
 * survives the format. The lock check compares the six lock bytes with the text LOCKED.
 */
#include "msgbase/message_base_header.h"

#include <algorithm>

#include "msgbase/mbf_number.h"
#include "msgbase/record_bytes.h"

namespace quill {
namespace {

// Three 4-byte MBF fields, a 4-byte preserved value and the 6-byte lock field come first. The 106
// reserved bytes starting at 22 complete the 128.
constexpr size_t kHighMessageNumberOffset = 0;
constexpr size_t kLowMessageNumberOffset = 4;
constexpr size_t kActiveMessageCountOffset = 8;
constexpr size_t kPreservedValueOffset = 12;
constexpr size_t kLockFieldOffset = 16;
constexpr size_t kReservedAreaOffset = 22;

}  // namespace

void MessageBaseHeader::EncodeTo(uint8_t* out) const {
  PutBytes(highMessageNumber, out, kHighMessageNumberOffset);
  PutBytes(lowMessageNumber, out, kLowMessageNumberOffset);
  PutBytes(activeMessageCount, out, kActiveMessageCountOffset);
  PutBytes(preservedValue, out, kPreservedValueOffset);
  PutBytes(lockField, out, kLockFieldOffset);
  PutBytes(reservedArea, out, kReservedAreaOffset);
}

std::optional<MessageBaseHeader> MessageBaseHeader::DecodeFrom(const uint8_t* in, size_t n) {
  // Nothing is read from a short buffer, so every GetBytes below stays within the header.
  if (n < kEncodedLength) return std::nullopt;
  MessageBaseHeader header;
  GetBytes(in, kHighMessageNumberOffset, header.highMessageNumber);
  GetBytes(in, kLowMessageNumberOffset, header.lowMessageNumber);
  GetBytes(in, kActiveMessageCountOffset, header.activeMessageCount);
  GetBytes(in, kPreservedValueOffset, header.preservedValue);
  GetBytes(in, kLockFieldOffset, header.lockField);
  GetBytes(in, kReservedAreaOffset, header.reservedArea);
  return header;
}

// An all-zero field has exponent 0 and reads as 0, as in a default header.
int32_t MessageBaseHeader::HighMessageNumber() const { return MbfNumber(highMessageNumber); }
int32_t MessageBaseHeader::LowMessageNumber() const { return MbfNumber(lowMessageNumber); }
int32_t MessageBaseHeader::ActiveMessageCount() const { return MbfNumber(activeMessageCount); }

// SetMbfNumber refuses magnitudes above 2^24 and leaves the bytes unchanged, so callers must check
// the result before writing the header.
bool MessageBaseHeader::SetHighMessageNumber(int32_t number) {
  return SetMbfNumber(highMessageNumber, number);
}
bool MessageBaseHeader::SetLowMessageNumber(int32_t number) {
  return SetMbfNumber(lowMessageNumber, number);
}
bool MessageBaseHeader::SetActiveMessageCount(int32_t count) {
  return SetMbfNumber(activeMessageCount, count);
}

bool MessageBaseHeader::HoldsLockedMark() const {
  // The four-iterator std::equal also compares lengths. Six blanks or six zero bytes give false.
  return std::equal(lockField.begin(), lockField.end(), kLockedText.begin(), kLockedText.end());
}

}  // namespace quill
