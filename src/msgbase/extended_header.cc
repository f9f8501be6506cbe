/*
 * Writes and reads the 72-byte extended header at fixed offsets, builds new ones from a kind and a
 * value, and recognises a header by its two ident bytes. Decoding refuses a header only for its
 * length or ident and keeps every other byte as stored, so a header read from disk encodes back
 * unchanged.
 */
#include "msgbase/extended_header.h"

#include "msgbase/record_bytes.h"

namespace quill {
namespace {

constexpr size_t kIdentOffset = 0;
constexpr size_t kFunctionOffset = 2;
constexpr size_t kColonOffset = 9;
constexpr size_t kDescriptionOffset = 10;
constexpr size_t kHeaderStatusOffset = 70;
constexpr size_t kSeparatorOffset = 71;

}  // namespace

void ExtendedHeader::EncodeTo(uint8_t* out) const {
  PutBytes(ident, out, kIdentOffset);
  function.EncodeTo(out + kFunctionOffset);
  out[kColonOffset] = colon;
  description.EncodeTo(out + kDescriptionOffset);
  out[kHeaderStatusOffset] = headerStatus;
  out[kSeparatorOffset] = separator;
}

std::optional<ExtendedHeader> ExtendedHeader::DecodeFrom(const uint8_t* in, size_t n) {
  // The length is checked before any byte is read, so a short buffer is never read past `n`.
  if (n < kEncodedLength || !StartsExtendedHeader(in, n, 0)) return std::nullopt;
  ExtendedHeader header;
  GetBytes(in, kIdentOffset, header.ident);
  header.function = FixedText<7>::DecodeFrom(in + kFunctionOffset);
  header.colon = in[kColonOffset];
  header.description = FixedText<kDescriptionLength>::DecodeFrom(in + kDescriptionOffset);
  header.headerStatus = in[kHeaderStatusOffset];
  header.separator = in[kSeparatorOffset];
  return header;
}

bool ExtendedHeader::IsKind(std::string_view kind) const {
  const std::string_view stored = function.View();
  // Only a whole kind matches: "TO" accepts "TO     " but not "TO2    ", because every byte after
  // the kind must be a space.
  return kind.size() <= stored.size() && stored.substr(0, kind.size()) == kind &&
         stored.find_first_not_of(' ', kind.size()) == std::string_view::npos;
}

// The ident, colon and status 'N' keep their member defaults; only the kind, value and separator
// are set.
ExtendedHeader BuildExtendedHeader(std::string_view kind, std::string_view value, char separator) {
  ExtendedHeader header;
  header.function.Set(kind);
  header.description.Set(value);
  header.separator = static_cast<uint8_t>(separator);
  return header;
}

bool StartsExtendedHeader(const uint8_t* text, size_t length, size_t position) {
  // `position < length` is tested before the subtraction, so it cannot wrap; a lone 0xFF as the
  // last byte has no second byte and is no header.
  return position < length && length - position >= 2 && text[position] == kExtendedHeaderIdent[0] &&
         text[position + 1] == kExtendedHeaderIdent[1];
}

}  // namespace quill
