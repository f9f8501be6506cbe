// The block arithmetic of a message: a message base is a sequence of 128-byte
// blocks, and a message fills `blockCount` of them: its header block, then
// its extended headers and text, padded with spaces to the block boundary.
#ifndef QUILLPCB_MSGBASE_BLOCK_COUNT_H_
#define QUILLPCB_MSGBASE_BLOCK_COUNT_H_

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quill {

inline constexpr size_t kBlockLength = 128;
// `blockCount` is one byte: a message holds at most 255 blocks, 32640 bytes.
inline constexpr size_t kMaxBlockCount = 255;
inline constexpr size_t kMaxMessageLength = kMaxBlockCount * kBlockLength;

struct MessageBlocks {
  uint8_t blockCount = 0;  // header block included
  size_t padding = 0;      // spaces after the text up to the end of the last block
};

// The blocks of a message of `extended_headers` extended headers and
// `text_length` bytes of text (lines, separators and tagline, before
// padding): n = 128 + 72 * e + t bytes, ceil(n / 128) blocks, padded to the
// block boundary. nullopt when the message would need more than 255 blocks.
std::optional<MessageBlocks> ComputeMessageBlocks(size_t extended_headers, size_t text_length);

// The most text bytes a message with `extended_headers` extended headers can
// hold within 255 blocks: 32640 - 128 - 72 * e (0 when not even the headers
// fit).
size_t MaxTextLength(size_t extended_headers);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_BLOCK_COUNT_H_
