// Decimal numbers as the system reads them from text, and rounding to whole
// numbers with halves to the even neighbour.
#ifndef QUILLPCB_PLATFORM_DECIMAL_H_
#define QUILLPCB_PLATFORM_DECIMAL_H_

#include <cstdint>
#include <string_view>

namespace quill {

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

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_DECIMAL_H_
