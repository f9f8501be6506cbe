/*
 * Converts UTF-8 text, fed in pieces of any size, into code page 437 bytes while counting
 * replacements and noting validity and any character beyond ASCII. Decode first completes a
 * sequence carried over from the previous piece. It then holds back a sequence that the new piece
 * cuts off and passes only whole sequences to DecodeComplete. Finish must follow the last piece so
 * that the carry is flushed. IsUtf8BeyondAscii runs a throwaway decoder over a file range and
 * reads only its flags.
 */
#include "platform/utf8_decoder.h"

#include <algorithm>
#include <memory>

#include "platform/cp437.h"

namespace quill {
namespace {

constexpr int64_t kCheckChunk = 64 * 1024;

// The length a sequence starting with `lead` claims, or 0 for a byte that
// cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC0 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  return 0;
}

}  // namespace

void Utf8Decoder::DecodeComplete(std::string_view bytes, std::string* out) {
  size_t position = 0;
  while (position < bytes.size()) {
    // A run of ASCII is taken as it is, at once.
    size_t ascii = position;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    out->append(bytes.substr(position, ascii - position));
    position = ascii;
    if (position == bytes.size()) break;
    char32_t character;
    if (DecodeUtf8(bytes, &position, &character)) {
      beyondAscii_ = true;
      char converted = UnicodeToCp437(character);
      // Only a decoder built with a separator can match here, because an empty optional never
      // equals a char. For example, pi converts to 0xE3, which would end the line on a 0xE3 board,
      // so it becomes '?'.
      if (converted == lineSeparator_) converted = '?';
      if (converted == '?') ++replaced_;
      out->push_back(converted);
    } else {
      valid_ = false;
      ++replaced_;
      out->push_back('?');
      // An undecodable byte is replaced on its own and decoding resumes at the next byte, so
      // "\xC3(" gives "?(".
      ++position;
    }
  }
}

void Utf8Decoder::Decode(std::string_view bytes, std::string* out) {
  if (!carry_.empty()) {
    // Complete the cut-off sequence with as many bytes as it claims.
    const size_t wanted = SequenceLength(static_cast<unsigned char>(carry_[0])) - carry_.size();
    const size_t taken = std::min(wanted, bytes.size());
    carry_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (taken < wanted) return;
    DecodeComplete(carry_, out);
    carry_.clear();
  }
  // Keep back a sequence that the end of `bytes` cuts off.
  size_t keep = 0;
  // Steps back over at most three continuation bytes to the last lead byte; if that lead claims
  // more bytes than remain, those bytes wait in carry_. For example, a piece ending E2 82 finds E2
  // two bytes back, which claims 3, so keep is 2.
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    if (SequenceLength(byte) > back) keep = back;
    break;
  }
  DecodeComplete(bytes.substr(0, bytes.size() - keep), out);
  carry_.assign(bytes.substr(bytes.size() - keep));
}

void Utf8Decoder::Finish(std::string* out) {
  if (carry_.empty()) return;
  DecodeComplete(carry_, out);
  carry_.clear();
}

bool IsUtf8BeyondAscii(File& file, int64_t from, int64_t to) {
  Utf8Decoder decoder;
  // Clamped to at least 1 so an empty range still allocates, and to at most 64 KiB so memory stays
  // bounded.
  const size_t chunkSize = static_cast<size_t>(std::clamp<int64_t>(to - from, 1, kCheckChunk));
  std::unique_ptr<char[]> chunk(new char[chunkSize]);
  std::string decoded;
  int64_t offset = from;
  while (offset < to && decoder.valid()) {
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(to - offset, chunkSize));
    const Result<int64_t> read = file.ReadAt(offset, chunk.get(), wanted);
    if (!read) return false;
    const int64_t got = *read;
    if (got == 0) break;
    // Only the decoder's flags matter, so each piece's output is thrown away.
    decoded.clear();
    decoder.Decode(std::string_view(chunk.get(), static_cast<size_t>(got)), &decoded);
    offset += got;
  }
  decoded.clear();
  // A sequence cut off by `to` or by the end of the file is decoded only here.
  decoder.Finish(&decoded);
  return decoder.valid() && decoder.beyondAscii();
}

}  // namespace quill
