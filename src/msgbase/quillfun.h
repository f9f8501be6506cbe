// The BBS's binary number and date encodings, and helpers on raw record bytes
// and message text.
#ifndef QUILLPCB_MSGBASE_QUILLFUN_H_
#define QUILLPCB_MSGBASE_QUILLFUN_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

// The only line structure inside message text.
inline constexpr unsigned char kLineSeparator = 0xE3;

// A 4-byte real in Microsoft Binary Format, bytes in file order.
using MbfSingle = std::array<uint8_t, 4>;

// Rounds to the nearest integer, halves to the even neighbour.
double RoundHalfEven(double value);
// RoundHalfEven, then clamped into the int32 range (NaN gives 0).
int32_t RoundToInt32(double value);
// RoundHalfEven, then clamped into the int16 range (NaN gives 0).
int16_t RoundToInt16(double value);

// Reads a decimal number at the start of `text`: blanks skipped (and, with
// `skip_whitespace_everywhere`, blanks, tabs and line feeds ignored wherever
// they stand), an optional sign, digits and an optional fraction, up to the
// first character that cannot continue the number. No digits give 0.
double ReadDecimal(std::string_view text, bool skip_whitespace_everywhere = false);

float DecodeMbf(const uint8_t* bytes);
// nullopt when the value overflows the format (magnitude 2^127 and above,
// infinities, NaN).
std::optional<MbfSingle> EncodeMbf(float value);
// DecodeMbf rounded to the nearest 32-bit integer, ties to even.
int32_t DecodeMbfInteger(const uint8_t* bytes);
// EncodeMbf of a whole number (converted to single precision first). Values
// that cannot be stored give nullopt.
std::optional<MbfSingle> EncodeMbfInteger(int32_t value);

int32_t DecodeWord16(const uint8_t* bytes);
std::array<uint8_t, 2> EncodeWord16(int32_t value);

// Little-endian plain integers.
int16_t DecodeInt16(const uint8_t* bytes);
void EncodeInt16(int16_t value, uint8_t* out);
int32_t DecodeInt32(const uint8_t* bytes);
void EncodeInt32(int32_t value, uint8_t* out);

// Day number of a "mmddyy" text: 1 is 1 January 1900. Two-digit years below
// 79 are 20yy, 79 to 99 are 19yy.
int32_t DateToJulianDay(std::string_view mmddyy);

// Each byte as 8 characters "0"/"1", least significant bit first.
std::string BytesToBitString(std::string_view bytes);

// Number of kLineSeparator bytes in `text`.
int16_t CountLineSeparators(std::string_view text);

// Upper-cases the letters a to z only.
std::string UpperAscii(std::string_view text);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_QUILLFUN_H_
