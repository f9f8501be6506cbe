/*
 * Counts the 128-byte blocks a message fills and the spaces that pad its last block, refusing any
 * message past 255 blocks.
 */
#include "msgbase/block_count.h"

#include "msgbase/extended_header.h"
#include "msgbase/message_header.h"

namespace quill {
namespace {

// The most extended headers that fit with no text: (32640 - 128) / 72 = 451.
constexpr size_t kMaxExtendedHeaders =
    (kMaxMessageLength - MessageHeader::kEncodedLength) / ExtendedHeader::kEncodedLength;

}  // namespace

size_t MaxTextLength(size_t extended_headers) {
  // Checked first so that the subtraction below cannot wrap past zero.
  if (extended_headers > kMaxExtendedHeaders) return 0;
  return kMaxMessageLength - MessageHeader::kEncodedLength -
         extended_headers * ExtendedHeader::kEncodedLength;
}

std::optional<MessageBlocks> ComputeMessageBlocks(size_t extended_headers, size_t text_length) {
  // Keeps the total within 32640 bytes, so the block count below fits in one byte.
  if (extended_headers > kMaxExtendedHeaders || text_length > MaxTextLength(extended_headers)) {
    return std::nullopt;
  }
  size_t length = MessageHeader::kEncodedLength +
                  extended_headers * ExtendedHeader::kEncodedLength + text_length;
  // Rounds up; for example, 128 + 72 + 57 = 257 bytes takes 3 blocks and 127 spaces of padding.
  size_t blocks = (length + kBlockLength - 1) / kBlockLength;
  return MessageBlocks{static_cast<uint8_t>(blocks), blocks * kBlockLength - length};
}

}  // namespace quill
