// Code page 437, the character set of the BBS's screens and files, and its
// conversion from and to UTF-8, the usual encoding of a POSIX host's terminal
// and command line.
#ifndef QUILLPCB_PLATFORM_CP437_H_
#define QUILLPCB_PLATFORM_CP437_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/byte_map.h"

namespace quill {

// The Unicode character that code page 437 shows for `byte`. The bytes 0x01 to
// 0x1F and 0x7F give their screen glyphs (smileys, arrows, "⌂"); 0x00 and 0xFF
// show as blanks (U+0020, U+00A0).
char32_t Cp437ToUnicode(uint8_t byte);

// Appends the UTF-8 encoding of Cp437ToUnicode(byte) to `out`.
void AppendCp437AsUtf8(uint8_t byte, std::string* out);

// Every byte of `cp437` as UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

// Code page 437 text as UTF-8 text for a file of the host: every byte as the
// UTF-8 of its glyph (Cp437ToUnicode), except the tab, which stays a tab. No
// byte reaches the file as another control character.
const ByteMap& Cp437TextToUtf8();

// The code page 437 byte whose glyph is `character`, or "?" when the code page
// has none. ASCII characters are their own byte.
char UnicodeToCp437(char32_t character);

// Decodes the UTF-8 sequence that starts at text[*position]: true with the
// character, *position moved past it; false when the bytes there are no
// valid sequence (overlong forms, surrogates, values above U+10FFFF, a
// sequence cut off by the end of `text`), *position left unchanged.
bool DecodeUtf8(std::string_view text, size_t* position, char32_t* character);

// UTF-8 text in code page 437. ASCII stays as it is; every other character
// becomes the byte whose glyph it is, or "?" when code page 437 has no such
// character. Each byte that is not part of a valid UTF-8 sequence becomes "?".
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_CP437_H_
