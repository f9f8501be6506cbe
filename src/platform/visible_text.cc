/*
 * Makes text harmless for a terminal. In code page 437 mode, only C0 and DEL bytes change, into
 * caret form. In UTF-8 mode, the text is decoded character by character: C0 and DEL get caret
 * form, C1 characters and undecodable bytes get \x and two hex digits, and everything else keeps
 * its original bytes.
 */
#include "platform/visible_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace quill {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// C0 and DEL in caret notation: ^@ to ^_, and ^?.
void AppendCaret(uint8_t control, std::string& out) {
  out.push_back('^');
  // Adding 0x40 maps 0x00 to '@' and 0x1B to '['; DEL has no such partner and gets '?'.
  out.push_back(control == 0x7F ? '?' : static_cast<char>(control + 0x40));
}

void AppendHex(uint32_t value, std::string& out) {
  out += "\\x";
  out.push_back(kHexDigits[(value >> 4) & 0xF]);
  out.push_back(kHexDigits[value & 0xF]);
}

bool IsC0OrDel(uint32_t code) { return code < 0x20 || code == 0x7F; }

}  // namespace

std::string VisibleText(std::string_view text, TextCharset charset) {
  std::string out;
  out.reserve(text.size());
  if (charset == TextCharset::kCp437) {
    for (char c : text) {
      const auto byte = static_cast<uint8_t>(c);
      if (IsC0OrDel(byte)) {
        AppendCaret(byte, out);
      } else {
        out.push_back(c);
      }
    }
    return out;
  }
  size_t position = 0;
  while (position < text.size()) {
    const size_t start = position;
    const auto lead = static_cast<uint8_t>(text[position]);
    char32_t character = lead;
    if (lead < 0x80) {
      ++position;
    } else if (!DecodeUtf8(text, &position, &character)) {
      AppendHex(lead, out);
      ++position;
      // Only the lead byte is escaped and the next byte is tried afresh, so a cut sequence E6 97
      // shows both bytes in hex.
      continue;
    }
    if (IsC0OrDel(character)) {
      AppendCaret(static_cast<uint8_t>(character), out);
    } else if (character >= 0x80 && character <= 0x9F) {
      AppendHex(character, out);
    } else {
      out.append(text.substr(start, position - start));
    }
  }
  return out;
}

}  // namespace quill
