#include "platform/cp437.h"

#include <array>

namespace quill {
namespace {

// Glyphs of the control bytes 0x00 to 0x1F as the text-mode screen shows them.
constexpr std::array<char16_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
};

constexpr char16_t kHouseGlyph = 0x2302;  // 0x7F

// 0x80 to 0xFF: accented letters, currency, box drawing, blocks, Greek and
// mathematical signs.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// The byte for a non-ASCII character, or '?'. Of the control bytes only the
// pilcrow and the section sign are taken back: they are ordinary text
// characters, while the other glyphs would reach the BBS as control codes
// (0x0D, the glyph of a note, would end a line).
char Cp437ByteFor(char32_t character) {
  for (size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == character) return static_cast<char>(0x80 + i);
  }
  if (character == kControlGlyphs[0x14]) return '\x14';
  if (character == kControlGlyphs[0x15]) return '\x15';
  return '?';
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

char UnicodeToCp437(char32_t character) {
  return character < 0x80 ? static_cast<char>(character) : Cp437ByteFor(character);
}

bool DecodeUtf8(std::string_view text, size_t* position, char32_t* character) {
  auto lead = static_cast<unsigned char>(text[*position]);
  size_t length;
  char32_t value;
  char32_t minimum;
  if (lead >= 0xC0 && lead < 0xE0) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    return false;
  }
  if (text.size() - *position < length) return false;
  for (size_t i = 1; i < length; ++i) {
    auto byte = static_cast<unsigned char>(text[*position + i]);
    if (!IsContinuation(byte)) return false;
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *position += length;
  *character = value;
  return true;
}

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return kHouseGlyph;
  return kUpperHalf[byte - 0x80];
}

void AppendCp437AsUtf8(uint8_t byte, std::string* out) {
  char32_t c = Cp437ToUnicode(byte);
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Every character of the code page lies in the Basic Multilingual Plane.
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

const ByteMap& Cp437TextToUtf8() {
  static const ByteMap map = [] {
    ByteMap built;
    std::string utf8;
    for (size_t byte = 0; byte < 256; ++byte) {
      if (byte == '\t') continue;
      utf8.clear();
      AppendCp437AsUtf8(static_cast<uint8_t>(byte), &utf8);
      built.Set(static_cast<uint8_t>(byte), utf8);
    }
    return built;
  }();
  return map;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string utf8;
  utf8.reserve(cp437.size());
  for (char c : cp437) AppendCp437AsUtf8(static_cast<uint8_t>(c), &utf8);
  return utf8;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string cp437;
  cp437.reserve(utf8.size());
  size_t position = 0;
  while (position < utf8.size()) {
    auto byte = static_cast<unsigned char>(utf8[position]);
    if (byte < 0x80) {
      cp437.push_back(static_cast<char>(byte));
      ++position;
      continue;
    }
    char32_t character;
    if (DecodeUtf8(utf8, &position, &character)) {
      cp437.push_back(Cp437ByteFor(character));
    } else {
      cp437.push_back('?');
      ++position;
    }
  }
  return cp437;
}

}  // namespace quill
