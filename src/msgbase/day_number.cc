#include "msgbase/day_number.h"

#include "platform/decimal.h"

namespace quill {
namespace {

// Days of a common year before the first of each month.
constexpr int32_t MonthStartTable[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

}  // namespace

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
  int64_t scaled = static_cast<int64_t>(full_year) * 36525;
  if (scaled % 100 == 0 && month < 3) scaled -= 1;
  int64_t days_before_year = (scaled - 69397500) / 100;
  return static_cast<int32_t>(days_before_year + MonthStartTable[month] + day);
}

}  // namespace quill
