/*
 * Parses decimal numbers by hand, digit by digit into a double, with no exponent form, and rounds
 * doubles to whole numbers. The rounding functions clamp out-of-range values before the cast.
 */
#include "platform/decimal.h"

#include <cmath>
#include <limits>
#include <string>

namespace quill {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSkippable(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

// std::nearbyint follows the current rounding mode, so halves go to the even neighbour only under
// the default round-to-nearest mode: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double value) { return std::nearbyint(value); }

int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  double rounded = RoundHalfEven(value);
  // The clamp comes before the cast because converting a double outside the int32 range is
  // undefined behaviour; 3e9 and +infinity both give 2147483647.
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
  // A lone sign or point gives 0. So does text that starts with a tab when blanks are not skipped
  // everywhere, because only spaces are skipped in that case.
  return any_digit ? sign * value : 0.0;
}

}  // namespace quill
