/*
 * Maps a message header record to and from its fields at fixed offsets. Single-byte fields are
 * copied directly, and text fields go through FixedText of their width. The rest go through
 * PutBytes and GetBytes as raw bytes, so a decoded header encodes back to the same bytes.
 */
#include "msgbase/message_header.h"

#include "msgbase/record_bytes.h"

namespace quill {
namespace {

// Each offset is the previous one plus that field's width. For example, date is FixedText<8> at
// 10, so time starts at 18, and the 25-byte toName at 23 ends where readDate starts, at 48.
constexpr size_t kStatusOffset = 0;
constexpr size_t kMessageNumberOffset = 1;
constexpr size_t kReferenceNumberOffset = 5;
constexpr size_t kBlockCountOffset = 9;
constexpr size_t kDateOffset = 10;
constexpr size_t kTimeOffset = 18;
constexpr size_t kToNameOffset = 23;
constexpr size_t kReadDateOffset = 48;
constexpr size_t kReadTimeOffset = 52;
constexpr size_t kReplyStatusOffset = 57;
constexpr size_t kFromNameOffset = 58;
constexpr size_t kSubjectOffset = 83;
constexpr size_t kPasswordOffset = 108;
constexpr size_t kActiveFlagOffset = 120;
constexpr size_t kEchoFlagOffset = 121;
constexpr size_t kReservedBytesOffset = 122;
constexpr size_t kExtendedFlagsOffset = 126;
constexpr size_t kLastByteOffset = 127;

}  // namespace

void MessageHeader::EncodeTo(uint8_t* out) const {
  // Each field writes only its own byte range, up to lastByte at offset 127, so `out` must hold at
  // least 128 bytes.
  out[kStatusOffset] = status;
  PutBytes(messageNumber, out, kMessageNumberOffset);
  PutBytes(referenceNumber, out, kReferenceNumberOffset);
  out[kBlockCountOffset] = blockCount;
  date.EncodeTo(out + kDateOffset);
  time.EncodeTo(out + kTimeOffset);
  toName.EncodeTo(out + kToNameOffset);
  PutBytes(readDate, out, kReadDateOffset);
  PutBytes(readTime, out, kReadTimeOffset);
  out[kReplyStatusOffset] = replyStatus;
  fromName.EncodeTo(out + kFromNameOffset);
  subject.EncodeTo(out + kSubjectOffset);
  PutBytes(password, out, kPasswordOffset);
  out[kActiveFlagOffset] = activeFlag;
  out[kEchoFlagOffset] = echoFlag;
  PutBytes(reservedBytes, out, kReservedBytesOffset);
  out[kExtendedFlagsOffset] = extendedFlags;
  out[kLastByteOffset] = lastByte;
}

std::optional<MessageHeader> MessageHeader::DecodeFrom(const uint8_t* in, size_t n) {
  // The single length check covers every offset below, up to lastByte at 127.
  if (n < kEncodedLength) return std::nullopt;
  MessageHeader header;
  header.status = in[kStatusOffset];
  GetBytes(in, kMessageNumberOffset, header.messageNumber);
  GetBytes(in, kReferenceNumberOffset, header.referenceNumber);
  header.blockCount = in[kBlockCountOffset];
  // Text fields are copied as stored, without trimming, so blanks and any other bytes survive a
  // rewrite.
  header.date = FixedText<8>::DecodeFrom(in + kDateOffset);
  header.time = FixedText<5>::DecodeFrom(in + kTimeOffset);
  header.toName = FixedText<25>::DecodeFrom(in + kToNameOffset);
  GetBytes(in, kReadDateOffset, header.readDate);
  GetBytes(in, kReadTimeOffset, header.readTime);
  header.replyStatus = in[kReplyStatusOffset];
  header.fromName = FixedText<25>::DecodeFrom(in + kFromNameOffset);
  header.subject = FixedText<25>::DecodeFrom(in + kSubjectOffset);
  GetBytes(in, kPasswordOffset, header.password);
  header.activeFlag = in[kActiveFlagOffset];
  header.echoFlag = in[kEchoFlagOffset];
  GetBytes(in, kReservedBytesOffset, header.reservedBytes);
  header.extendedFlags = in[kExtendedFlagsOffset];
  header.lastByte = in[kLastByteOffset];
  return header;
}

}  // namespace quill
