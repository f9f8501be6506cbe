// Extended headers: 72-byte records at the start of a message's text that
// carry values too long for the message header (a long subject or addressee,
// an attached file's description, the sender's full name).
#ifndef QUILLPCB_MSGBASE_EXTENDED_HEADER_H_
#define QUILLPCB_MSGBASE_EXTENDED_HEADER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "msgbase/fixed_text.h"
#include "msgbase/line_separator.h"

namespace quill {

// The two bytes that open every extended header (0x40FF, low byte first).
inline constexpr std::array<uint8_t, 2> kExtendedHeaderIdent = {0xFF, 0x40};

// Kinds of extended header, as stored (space-padded) in `function`.
inline constexpr std::string_view kExtendedSubject = "SUBJECT";
inline constexpr std::string_view kExtendedAttach = "ATTACH";
inline constexpr std::string_view kExtendedTo = "TO";    // addressee, characters 1 to 60
inline constexpr std::string_view kExtendedTo2 = "TO2";  // addressee, characters 61 to 120
inline constexpr std::string_view kExtendedFrom = "FROM";

class ExtendedHeader {
 public:
  static constexpr size_t kEncodedLength = 72;
  static constexpr size_t kDescriptionLength = 60;

  // Writes the 72 bytes of the header to `out`.
  void EncodeTo(uint8_t* out) const;
  // Reads a header from the first 72 bytes at `in`; nullopt when `n` is
  // shorter than a header or the bytes do not open with kExtendedHeaderIdent.
  // The other fields are taken as they stand.
  static std::optional<ExtendedHeader> DecodeFrom(const uint8_t* in, size_t n);

  bool operator==(const ExtendedHeader&) const = default;

  // True when `function` holds `kind` (one of the kExtended* texts) as the
  // BBS stores it: blank-padded to its 7 characters.
  bool IsKind(std::string_view kind) const;

  std::array<uint8_t, 2> ident = kExtendedHeaderIdent;  // offset 0
  FixedText<7> function;                                // offset 2: the kind
  uint8_t colon = ':';                                  // offset 9
  FixedText<kDescriptionLength> description;            // offset 10: the value
  uint8_t headerStatus = 'N';                           // offset 70
  uint8_t separator = kLineSeparator;                   // offset 71: ends it as a text line
};

// An extended header of the given kind (one of the kExtended* texts) holding
// `value`, cut or space-padded to 60 characters, ended by the board's line
// `separator`, so that a reader that does not know extended headers shows it
// as one line of text.
ExtendedHeader BuildExtendedHeader(std::string_view kind, std::string_view value, char separator);

// True when an extended header starts at `position` (0-based) of a message
// text of `length` bytes: the two bytes there are kExtendedHeaderIdent.
// Extended headers follow one another from the start of the text for as long
// as this holds.
bool StartsExtendedHeader(const uint8_t* text, size_t length, size_t position);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_EXTENDED_HEADER_H_
