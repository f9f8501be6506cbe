/*
 * Converts between the BBS's stored encodings and native values. MBF reals become IEEE floats by
 * moving the sign bit and shifting the exponent by two. Integers are read as plain little-endian
 * bytes, and mmddyy texts become day numbers. Decoded reals and parsed texts reach integers
 * through RoundHalfEven with clamping, and DateToJulianDay reads each of its fields with
 * ReadDecimal.
 */
#include "msgbase/quillfun.h"

#include <bit>
#include <cmath>
#include <limits>

#include "platform/ascii_case.h"

namespace quill {
namespace {

// Days of a common year before the first of each month.
constexpr int32_t MonthStartTable[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Carriage returns are not skipped.
bool IsSkippable(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

// std::nearbyint follows the current floating-point rounding mode; ties go to even under the
// default mode.
double RoundHalfEven(double value) { return std::nearbyint(value); }

int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  double rounded = RoundHalfEven(value);
  // The clamping compares in double, so an out-of-range value or an infinity never reaches the
  // cast.
  if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(rounded);
}

int16_t RoundToInt16(double value) {
  if (std::isnan(value)) return 0;
  double rounded = RoundHalfEven(value);
  if (rounded <= -32768.0) return -32768;
  if (rounded >= 32767.0) return 32767;
  return static_cast<int16_t>(rounded);
}

double ReadDecimal(std::string_view text, bool skip_whitespace_everywhere) {
  std::string compact;
  size_t i = 0;
  if (skip_whitespace_everywhere) {
    for (char c : text) {
      if (!IsSkippable(c)) compact.push_back(c);
    }
    // From here `text` views `compact`, which lives until the function returns.
    text = compact;
  } else {
    while (i < text.size() && text[i] == ' ') ++i;
  }
  double sign = 1.0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') sign = -1.0;
    ++i;
  }
  double value = 0.0;
  bool any_digit = false;
  while (i < text.size() && IsDigit(text[i])) {
    value = value * 10.0 + (text[i] - '0');
    any_digit = true;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && IsDigit(text[i])) {
      value += (text[i] - '0') * scale;
      scale /= 10.0;
      any_digit = true;
      ++i;
    }
  }
  // A lone sign or a lone "." reads no digit and gives 0.
  return any_digit ? sign * value : 0.0;
}

float DecodeMbf(const uint8_t* bytes) {
  uint8_t exponent = bytes[3];
  // Exponent bytes 0, 1 and 2 would leave an IEEE exponent of 0 or below, so they all decode as
  // zero.
  if (exponent <= 2) return 0.0f;
  uint32_t sign = (bytes[2] & 0x80u) ? 1u : 0u;
  uint32_t mantissa = (static_cast<uint32_t>(bytes[2] & 0x7Fu) << 16) |
                      (static_cast<uint32_t>(bytes[1]) << 8) | bytes[0];
  // Example: 00 00 48 87 gives exponent 0x85 = 133, that is 2^6, and mantissa 0x480000, that is
  // 1.5625, so the result is 100.
  uint32_t ieee = (sign << 31) | (static_cast<uint32_t>(exponent - 2) << 23) | mantissa;
  return std::bit_cast<float>(ieee);
}

std::optional<MbfSingle> EncodeMbf(float value) {
  uint32_t ieee = std::bit_cast<uint32_t>(value);
  uint32_t sign = ieee >> 31;
  uint32_t exponent = (ieee >> 23) & 0xFFu;
  uint32_t mantissa = ieee & 0x7FFFFFu;
  // An IEEE exponent of 255 is infinity or NaN, and 254 would need the byte 256.
  if (exponent >= 254) return std::nullopt;
  // Zero, negative zero and denormals all become four zero bytes, so the sign and any denormal
  // value are lost.
  if (exponent == 0) return MbfSingle{0, 0, 0, 0};
  return MbfSingle{static_cast<uint8_t>(mantissa & 0xFFu),
                   static_cast<uint8_t>((mantissa >> 8) & 0xFFu),
                   static_cast<uint8_t>((sign << 7) | (mantissa >> 16)),
                   static_cast<uint8_t>(exponent + 2)};
}

int32_t DecodeMbfInteger(const uint8_t* bytes) { return RoundToInt32(DecodeMbf(bytes)); }

std::optional<MbfSingle> EncodeMbfInteger(int32_t value) {
  // Magnitudes above 2^24 are rounded to single precision, so 16777217 is stored as 16777216.
  return EncodeMbf(static_cast<float>(value));
}

int32_t DecodeWord16(const uint8_t* bytes) { return bytes[0] + 256 * bytes[1]; }

std::array<uint8_t, 2> EncodeWord16(int32_t value) {
  // Example: 36524 / 256 = 142 (0x8E) and 36524 - 36352 = 172 (0xAC).
  int32_t high = value / 256;
  int32_t low = value - 256 * high;
  return {static_cast<uint8_t>(low), static_cast<uint8_t>(high)};
}

int16_t DecodeInt16(const uint8_t* bytes) {
  // The bytes are joined as unsigned first, so {0x01, 0x80} gives 0x8001, which reads as -32767.
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

void EncodeInt16(int16_t value, uint8_t* out) {
  auto raw = static_cast<uint16_t>(value);
  out[0] = static_cast<uint8_t>(raw & 0xFFu);
  out[1] = static_cast<uint8_t>(raw >> 8);
}

int32_t DecodeInt32(const uint8_t* bytes) {
  uint32_t raw = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                 (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return static_cast<int32_t>(raw);
}

void EncodeInt32(int32_t value, uint8_t* out) {
  auto raw = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((raw >> (8 * i)) & 0xFFu);
}

int32_t DateToJulianDay(std::string_view mmddyy) {
  auto field = [&](size_t start) {
    return start < mmddyy.size() ? RoundToInt32(ReadDecimal(mmddyy.substr(start, 2), true)) : 0;
  };
  int32_t month = field(0);
  int32_t day = field(2);
  int32_t year = field(4);
  // A month outside 1 to 12 has no table entry; it is read as January.
  if (month < 1 || month > 12) month = 1;
  // Two-digit years: the BBS's own indexes put 00 to 78 in the 2000s.
  int32_t full_year = (year >= 0 && year < 79) ? 2000 + year : 1900 + year;
  // Example "123195": 1995 * 36525 = 72867375, and (72867375 - 69397500) / 100 = 34698; adding 334
  // + 31 gives 35063.
  int64_t scaled = static_cast<int64_t>(full_year) * 36525;
  // Years divisible by 4 give a whole multiple of 100. For January and February the one subtracted
  // drops that year's leap day, so 010196 gives 35064 and 030196 gives 35124.
  if (scaled % 100 == 0 && month < 3) scaled -= 1;
  int64_t days_before_year = (scaled - 69397500) / 100;
  return static_cast<int32_t>(days_before_year + MonthStartTable[month] + day);
}

std::string BytesToBitString(std::string_view bytes) {
  std::string bits(bytes.size() * 8, '0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    for (int b = 0; b < 8; ++b) {
      if (byte & (1u << b)) bits[i * 8 + b] = '1';
    }
  }
  return bits;
}

int16_t CountLineSeparators(std::string_view text) {
  int32_t count = 0;
  for (char c : text) {
    if (static_cast<unsigned char>(c) == kLineSeparator) ++count;
  }
  // A count above 32767 is held at 32767.
  return static_cast<int16_t>(count > 32767 ? 32767 : count);
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAsciiLetter(c);
  return upper;
}

}  // namespace quill
