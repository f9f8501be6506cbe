/*
 * Checks the code page 437 conversions against a reference that the test builds itself, not
 * against the tables of cp437.cc. CodePoints parses the typed mapping table into the expected code
 * point of each of the 256 bytes, and Utf8 encodes a code point without calling the code under
 * test. The tests walk every byte forward through Cp437ToUnicode and Cp437ToUtf8, and every code
 * point of the Basic Multilingual Plane back through UnicodeToCp437 and Utf8ToCp437. They also
 * check sample glyphs, the round trip of printable bytes, and malformed UTF-8, where each rejected
 * byte must become one question mark.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace quill {
namespace {

// Code page 437 as the Unicode consortium publishes it: the mapping table
// VENDORS/MICSFT/PC/CP437.TXT for the bytes 0x80 to 0xFF (its lower half is
// ASCII), and VENDORS/MISC/IBMGRAPH.TXT for the glyphs that the screen shows
// for the control bytes 0x01 to 0x1F and 0x7F. Typed from those tables, in
// their own columns: the byte, the code point, the character's name.
constexpr const char* kUnicodeTable = R"(
0x01	0x263A	#WHITE SMILING FACE
0x02	0x263B	#BLACK SMILING FACE
0x03	0x2665	#BLACK HEART SUIT
0x04	0x2666	#BLACK DIAMOND SUIT
0x05	0x2663	#BLACK CLUB SUIT
0x06	0x2660	#BLACK SPADE SUIT
0x07	0x2022	#BULLET
0x08	0x25D8	#INVERSE BULLET
0x09	0x25CB	#WHITE CIRCLE
0x0A	0x25D9	#INVERSE WHITE CIRCLE
0x0B	0x2642	#MALE SIGN
0x0C	0x2640	#FEMALE SIGN
0x0D	0x266A	#EIGHTH NOTE
0x0E	0x266B	#BEAMED EIGHTH NOTES
0x0F	0x263C	#WHITE SUN WITH RAYS
0x10	0x25BA	#BLACK RIGHT-POINTING POINTER
0x11	0x25C4	#BLACK LEFT-POINTING POINTER
0x12	0x2195	#UP DOWN ARROW
0x13	0x203C	#DOUBLE EXCLAMATION MARK
0x14	0x00B6	#PILCROW SIGN
0x15	0x00A7	#SECTION SIGN
0x16	0x25AC	#BLACK RECTANGLE
0x17	0x21A8	#UP DOWN ARROW WITH BASE
0x18	0x2191	#UPWARDS ARROW
0x19	0x2193	#DOWNWARDS ARROW
0x1A	0x2192	#RIGHTWARDS ARROW
0x1B	0x2190	#LEFTWARDS ARROW
0x1C	0x221F	#RIGHT ANGLE
0x1D	0x2194	#LEFT RIGHT ARROW
0x1E	0x25B2	#BLACK UP-POINTING TRIANGLE
0x1F	0x25BC	#BLACK DOWN-POINTING TRIANGLE
0x7F	0x2302	#HOUSE
0x80	0x00C7	#LATIN CAPITAL LETTER C WITH CEDILLA
0x81	0x00FC	#LATIN SMALL LETTER U WITH DIAERESIS
0x82	0x00E9	#LATIN SMALL LETTER E WITH ACUTE
0x83	0x00E2	#LATIN SMALL LETTER A WITH CIRCUMFLEX
0x84	0x00E4	#LATIN SMALL LETTER A WITH DIAERESIS
0x85	0x00E0	#LATIN SMALL LETTER A WITH GRAVE
0x86	0x00E5	#LATIN SMALL LETTER A WITH RING ABOVE
0x87	0x00E7	#LATIN SMALL LETTER C WITH CEDILLA
0x88	0x00EA	#LATIN SMALL LETTER E WITH CIRCUMFLEX
0x89	0x00EB	#LATIN SMALL LETTER E WITH DIAERESIS
0x8A	0x00E8	#LATIN SMALL LETTER E WITH GRAVE
0x8B	0x00EF	#LATIN SMALL LETTER I WITH DIAERESIS
0x8C	0x00EE	#LATIN SMALL LETTER I WITH CIRCUMFLEX
0x8D	0x00EC	#LATIN SMALL LETTER I WITH GRAVE
0x8E	0x00C4	#LATIN CAPITAL LETTER A WITH DIAERESIS
0x8F	0x00C5	#LATIN CAPITAL LETTER A WITH RING ABOVE
0x90	0x00C9	#LATIN CAPITAL LETTER E WITH ACUTE
0x91	0x00E6	#LATIN SMALL LIGATURE AE
0x92	0x00C6	#LATIN CAPITAL LIGATURE AE
0x93	0x00F4	#LATIN SMALL LETTER O WITH CIRCUMFLEX
0x94	0x00F6	#LATIN SMALL LETTER O WITH DIAERESIS
0x95	0x00F2	#LATIN SMALL LETTER O WITH GRAVE
0x96	0x00FB	#LATIN SMALL LETTER U WITH CIRCUMFLEX
0x97	0x00F9	#LATIN SMALL LETTER U WITH GRAVE
0x98	0x00FF	#LATIN SMALL LETTER Y WITH DIAERESIS
0x99	0x00D6	#LATIN CAPITAL LETTER O WITH DIAERESIS
0x9A	0x00DC	#LATIN CAPITAL LETTER U WITH DIAERESIS
0x9B	0x00A2	#CENT SIGN
0x9C	0x00A3	#POUND SIGN
0x9D	0x00A5	#YEN SIGN
0x9E	0x20A7	#PESETA SIGN
0x9F	0x0192	#LATIN SMALL LETTER F WITH HOOK
0xA0	0x00E1	#LATIN SMALL LETTER A WITH ACUTE
0xA1	0x00ED	#LATIN SMALL LETTER I WITH ACUTE
0xA2	0x00F3	#LATIN SMALL LETTER O WITH ACUTE
0xA3	0x00FA	#LATIN SMALL LETTER U WITH ACUTE
0xA4	0x00F1	#LATIN SMALL LETTER N WITH TILDE
0xA5	0x00D1	#LATIN CAPITAL LETTER N WITH TILDE
0xA6	0x00AA	#FEMININE ORDINAL INDICATOR
0xA7	0x00BA	#MASCULINE ORDINAL INDICATOR
0xA8	0x00BF	#INVERTED QUESTION MARK
0xA9	0x2310	#REVERSED NOT SIGN
0xAA	0x00AC	#NOT SIGN
0xAB	0x00BD	#VULGAR FRACTION ONE HALF
0xAC	0x00BC	#VULGAR FRACTION ONE QUARTER
0xAD	0x00A1	#INVERTED EXCLAMATION MARK
0xAE	0x00AB	#LEFT-POINTING DOUBLE ANGLE QUOTATION MARK
0xAF	0x00BB	#RIGHT-POINTING DOUBLE ANGLE QUOTATION MARK
0xB0	0x2591	#LIGHT SHADE
0xB1	0x2592	#MEDIUM SHADE
0xB2	0x2593	#DARK SHADE
0xB3	0x2502	#BOX DRAWINGS LIGHT VERTICAL
0xB4	0x2524	#BOX DRAWINGS LIGHT VERTICAL AND LEFT
0xB5	0x2561	#BOX DRAWINGS VERTICAL SINGLE AND LEFT DOUBLE
0xB6	0x2562	#BOX DRAWINGS VERTICAL DOUBLE AND LEFT SINGLE
0xB7	0x2556	#BOX DRAWINGS DOWN DOUBLE AND LEFT SINGLE
0xB8	0x2555	#BOX DRAWINGS DOWN SINGLE AND LEFT DOUBLE
0xB9	0x2563	#BOX DRAWINGS DOUBLE VERTICAL AND LEFT
0xBA	0x2551	#BOX DRAWINGS DOUBLE VERTICAL
0xBB	0x2557	#BOX DRAWINGS DOUBLE DOWN AND LEFT
0xBC	0x255D	#BOX DRAWINGS DOUBLE UP AND LEFT
0xBD	0x255C	#BOX DRAWINGS UP DOUBLE AND LEFT SINGLE
0xBE	0x255B	#BOX DRAWINGS UP SINGLE AND LEFT DOUBLE
0xBF	0x2510	#BOX DRAWINGS LIGHT DOWN AND LEFT
0xC0	0x2514	#BOX DRAWINGS LIGHT UP AND RIGHT
0xC1	0x2534	#BOX DRAWINGS LIGHT UP AND HORIZONTAL
0xC2	0x252C	#BOX DRAWINGS LIGHT DOWN AND HORIZONTAL
0xC3	0x251C	#BOX DRAWINGS LIGHT VERTICAL AND RIGHT
0xC4	0x2500	#BOX DRAWINGS LIGHT HORIZONTAL
0xC5	0x253C	#BOX DRAWINGS LIGHT VERTICAL AND HORIZONTAL
0xC6	0x255E	#BOX DRAWINGS VERTICAL SINGLE AND RIGHT DOUBLE
0xC7	0x255F	#BOX DRAWINGS VERTICAL DOUBLE AND RIGHT SINGLE
0xC8	0x255A	#BOX DRAWINGS DOUBLE UP AND RIGHT
0xC9	0x2554	#BOX DRAWINGS DOUBLE DOWN AND RIGHT
0xCA	0x2569	#BOX DRAWINGS DOUBLE UP AND HORIZONTAL
0xCB	0x2566	#BOX DRAWINGS DOUBLE DOWN AND HORIZONTAL
0xCC	0x2560	#BOX DRAWINGS DOUBLE VERTICAL AND RIGHT
0xCD	0x2550	#BOX DRAWINGS DOUBLE HORIZONTAL
0xCE	0x256C	#BOX DRAWINGS DOUBLE VERTICAL AND HORIZONTAL
0xCF	0x2567	#BOX DRAWINGS UP SINGLE AND HORIZONTAL DOUBLE
0xD0	0x2568	#BOX DRAWINGS UP DOUBLE AND HORIZONTAL SINGLE
0xD1	0x2564	#BOX DRAWINGS DOWN SINGLE AND HORIZONTAL DOUBLE
0xD2	0x2565	#BOX DRAWINGS DOWN DOUBLE AND HORIZONTAL SINGLE
0xD3	0x2559	#BOX DRAWINGS UP DOUBLE AND RIGHT SINGLE
0xD4	0x2558	#BOX DRAWINGS UP SINGLE AND RIGHT DOUBLE
0xD5	0x2552	#BOX DRAWINGS DOWN SINGLE AND RIGHT DOUBLE
0xD6	0x2553	#BOX DRAWINGS DOWN DOUBLE AND RIGHT SINGLE
0xD7	0x256B	#BOX DRAWINGS VERTICAL DOUBLE AND HORIZONTAL SINGLE
0xD8	0x256A	#BOX DRAWINGS VERTICAL SINGLE AND HORIZONTAL DOUBLE
0xD9	0x2518	#BOX DRAWINGS LIGHT UP AND LEFT
0xDA	0x250C	#BOX DRAWINGS LIGHT DOWN AND RIGHT
0xDB	0x2588	#FULL BLOCK
0xDC	0x2584	#LOWER HALF BLOCK
0xDD	0x258C	#LEFT HALF BLOCK
0xDE	0x2590	#RIGHT HALF BLOCK
0xDF	0x2580	#UPPER HALF BLOCK
0xE0	0x03B1	#GREEK SMALL LETTER ALPHA
0xE1	0x00DF	#LATIN SMALL LETTER SHARP S
0xE2	0x0393	#GREEK CAPITAL LETTER GAMMA
0xE3	0x03C0	#GREEK SMALL LETTER PI
0xE4	0x03A3	#GREEK CAPITAL LETTER SIGMA
0xE5	0x03C3	#GREEK SMALL LETTER SIGMA
0xE6	0x00B5	#MICRO SIGN
0xE7	0x03C4	#GREEK SMALL LETTER TAU
0xE8	0x03A6	#GREEK CAPITAL LETTER PHI
0xE9	0x0398	#GREEK CAPITAL LETTER THETA
0xEA	0x03A9	#GREEK CAPITAL LETTER OMEGA
0xEB	0x03B4	#GREEK SMALL LETTER DELTA
0xEC	0x221E	#INFINITY
0xED	0x03C6	#GREEK SMALL LETTER PHI
0xEE	0x03B5	#GREEK SMALL LETTER EPSILON
0xEF	0x2229	#INTERSECTION
0xF0	0x2261	#IDENTICAL TO
0xF1	0x00B1	#PLUS-MINUS SIGN
0xF2	0x2265	#GREATER-THAN OR EQUAL TO
0xF3	0x2264	#LESS-THAN OR EQUAL TO
0xF4	0x2320	#TOP HALF INTEGRAL
0xF5	0x2321	#BOTTOM HALF INTEGRAL
0xF6	0x00F7	#DIVISION SIGN
0xF7	0x2248	#ALMOST EQUAL TO
0xF8	0x00B0	#DEGREE SIGN
0xF9	0x2219	#BULLET OPERATOR
0xFA	0x00B7	#MIDDLE DOT
0xFB	0x221A	#SQUARE ROOT
0xFC	0x207F	#SUPERSCRIPT LATIN SMALL LETTER N
0xFD	0x00B2	#SUPERSCRIPT TWO
0xFE	0x25A0	#BLACK SQUARE
0xFF	0x00A0	#NO-BREAK SPACE
)";

// The code point of every byte: the table above, ASCII for 0x20 to 0x7E,
// and a blank for 0x00, which the screen shows as a blank.
std::array<char32_t, 256> CodePoints() {
  // Zero-initialised, so any byte that the ASCII loop, the blank and the table rows all miss keeps
  // code point 0, which Cp437ToUnicode never returns, and the comparison for that byte fails.
  std::array<char32_t, 256> points{};
  for (int byte = 0x20; byte < 0x7F; ++byte) points[byte] = static_cast<char32_t>(byte);
  points[0x00] = U' ';
  std::istringstream table(kUnicodeTable);
  std::string line;
  int rows = 0;
  while (std::getline(table, line)) {
    unsigned byte = 0;
    unsigned point = 0;
    // The raw string starts with a line break, so its first line is empty. That line, like any
    // other not in the form byte, tab, code point, converts fewer than two fields and is skipped.
    // %2X reads at most two hex digits, which keeps the index below 256. The row for 0x82, for
    // example, sets points[0x82] to 0xE9. The name after # is never parsed.
    if (std::sscanf(line.c_str(), "0x%2X\t0x%4X", &byte, &point) != 2) continue;
    points[byte] = point;
    ++rows;
  }
  // The count is 31 control glyphs (0x01 to 0x1F), the house at 0x7F and the 128 bytes of the
  // upper half, so a dropped or unparsable row is reported here as well as at the byte it misses.
  EXPECT_EQ(rows, 32 + 128);
  return points;
}

// The UTF-8 bytes of a code point below U+10000.
std::string Utf8(char32_t point) {
  // Uses the same bit layout as AppendCp437AsUtf8 but is written out separately. For example,
  // U+00E9 gives 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9, and U+2500 gives 0xE2, 0x94,
  // 0x80. Points from U+10000 up would need four bytes and are never passed in.
  std::string bytes;
  if (point < 0x80) {
    bytes += static_cast<char>(point);
  } else if (point < 0x800) {
    bytes += static_cast<char>(0xC0 | (point >> 6));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | (point >> 12));
    bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  }
  return bytes;
}

TEST(Cp437Test, EveryByteIsTheCharacterOfTheUnicodeTable) {
  const std::array<char32_t, 256> points = CodePoints();
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<uint8_t>(byte);
    // Both the scalar mapping and the string conversion are checked for all 256 bytes, including
    // 0x00, whose expected blank comes from CodePoints rather than from the table.
    EXPECT_EQ(Cp437ToUnicode(b), points[b]) << "byte " << byte;
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(b))), Utf8(points[b]))
        << "byte " << byte;
  }
}

// From UTF-8, every character of the table becomes its byte, except the
// glyphs of control bytes other than the pilcrow and the section sign: these
// would reach the BBS as control codes (the note would end a line), and
// become "?" as every character without a byte does.
TEST(Cp437Test, EveryCharacterOfTheTableBecomesItsByteAndEveryOtherAQuestionMark) {
  const std::array<char32_t, 256> points = CodePoints();
  std::map<char32_t, char> bytes;
  // The reverse map is built from the upper half only, so the glyphs of 0x01 to 0x1F and of 0x7F
  // are absent and must come back as '?', except the two added next.
  for (int byte = 0x80; byte < 256; ++byte) bytes[points[byte]] = static_cast<char>(byte);
  bytes[U'\u00B6'] = '\x14';
  bytes[U'\u00A7'] = '\x15';
  // All of ASCII must pass through unchanged, control bytes and 0x7F included, even though these
  // bytes show as glyphs in the forward direction.
  for (char32_t point = 0; point < 0x80; ++point) {
    EXPECT_EQ(Utf8ToCp437(Utf8(point)), std::string(1, static_cast<char>(point)))
        << uint32_t{point};
    EXPECT_EQ(UnicodeToCp437(point), static_cast<char>(point)) << uint32_t{point};
  }
  // ASSERT stops at the first mismatch, so a systematic error over these 63,360 code points does
  // not report every one of them.
  for (char32_t point = 0x80; point < 0x10000; ++point) {
    // Utf8 would still encode a surrogate in three bytes, but Utf8ToCp437 rejects that sequence
    // and yields three question marks, so the one-character expectation cannot hold for
    // surrogates.
    if (point >= 0xD800 && point <= 0xDFFF) continue;  // surrogates are no characters
    auto found = bytes.find(point);
    // U+00B6 finds 0x14 and U+00E9 finds 0x82, while U+263A, the glyph of 0x01, and U+20AC find
    // nothing and expect '?'.
    const char expected = found != bytes.end() ? found->second : '?';
    ASSERT_EQ(UnicodeToCp437(point), expected) << "U+" << std::hex << uint32_t{point};
    ASSERT_EQ(Utf8ToCp437(Utf8(point)), std::string(1, expected))
        << "U+" << std::hex << uint32_t{point};
  }
  // Beyond the Basic Multilingual Plane nothing has a byte.
  for (char32_t point : {U'\U00010000', U'\U0001F600', U'\U0010FFFF'}) {
    // Only the scalar mapping is checked here, because Utf8 in this file cannot encode four-byte
    // sequences.
    EXPECT_EQ(UnicodeToCp437(point), '?') << uint32_t{point};
  }
}

TEST(Cp437Test, BytesShowAsTheirGlyphsInUtf8) {
  struct {
    uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0x41, "A"},
      {0x01, "\xE2\x98\xBA"},  // ☺
      {0x14, "\xC2\xB6"},      // ¶
      {0x7F, "\xE2\x8C\x82"},  // ⌂
      {0x80, "\xC3\x87"},      // Ç
      {0x82, "\xC3\xA9"},      // é
      {0x9E, "\xE2\x82\xA7"},  // ₧
      {0xB0, "\xE2\x96\x91"},  // ░
      {0xB3, "\xE2\x94\x82"},  // │
      {0xC9, "\xE2\x95\x94"},  // ╔
      {0xCD, "\xE2\x95\x90"},  // ═
      {0xDB, "\xE2\x96\x88"},  // █
      {0xE1, "\xC3\x9F"},      // ß
      {0xE3, "\xCF\x80"},      // π
      {0xFE, "\xE2\x96\xA0"},  // ■
      {0xFF, "\xC2\xA0"},      // no-break space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int{c.byte};
  }
  // Several bytes must be encoded in order and back to back, each as its own three-byte sequence.
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");  // ╔═╗
}

TEST(Cp437Test, PrintableBytesSurviveTheRoundTrip) {
  // 0x00 to 0x1F and 0x7F are left out because their glyphs do not map back: 0x7F returns as '?',
  // and so does every control byte except 0x14 and 0x15, which the last line checks. 0xFF, the
  // no-break space, lies in the upper half and survives.
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    std::string text(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(text)), text) << byte;
  }
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8("\x14\x15")), "\x14\x15");
}

// Each rejected byte becomes one '?' and the scan moves on by a single byte, so the number of
// question marks shows how many bytes were rejected. In "\xE2\x82" "A" the lead byte asks for
// three bytes, but 'A' is no continuation, so 0xE2 becomes '?', the stray 0x82 another '?', and
// 'A' is kept. The overlong pair decodes to 0x2F, below the two-byte minimum of 0x80. The
// four-byte case decodes to 0x110000, above U+10FFFF.
TEST(Cp437Test, Utf8BecomesCodePage437WithQuestionMarks) {
  struct {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"Hello, World!\t\r\n", "Hello, World!\t\r\n"},
      {"caf\xC3\xA9 M\xC3\xBCller \xC3\x85", "caf\x82 M\x81ller \x8F"},
      {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xDA\xC4\xBF"},  // ┌─┐
      {"\xC2\xA7 5", "\x15 5"},                                  // §
      {"\xE2\x82\xAC 5", "? 5"},                                 // € is not in the code page
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},                        // two CJK characters
      {"\xF0\x9F\x98\x80!", "?!"},                               // emoji, four bytes
      {"\xE2\x98\xBA", "?"},                                     // ☺ would be a control byte
      {"\xFF"
       "A",
       "?A"},         // invalid byte
      {"\xC3", "?"},  // cut-off sequence at the end
      {"\xC3"
       "A",
       "?A"},  // missing continuation
      {"\xE2\x82"
       "A",
       "??A"},
      {"\xC0\xAF", "??"},            // overlong "/"
      {"\xED\xA0\x80", "???"},       // surrogate
      {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
      {"\x80", "?"},                 // stray continuation
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
}  // namespace quill
