#include "msgbase/day_number.h"

#include "platform/decimal.h"

namespace quill {
namespace {

// Days of a common year before the first of each month.
constexpr int32_t MonthStartTable[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Two-digit years: the BBS's own indexes put 00 to 78 in the 2000s.
int32_t FullYear(int32_t year) { return (year >= 0 && year < 79) ? 2000 + year : 1900 + year; }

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
  int32_t full_year = FullYear(year);
  int64_t scaled = static_cast<int64_t>(full_year) * 36525;
  if (scaled % 100 == 0 && month < 3) scaled -= 1;
  int64_t days_before_year = (scaled - 69397500) / 100;
  return static_cast<int32_t>(days_before_year + MonthStartTable[month] + day);
}

bool IsCalendarDate(std::string_view mmddyy) {
  if (mmddyy.size() != 6) return false;
  for (char c : mmddyy) {
    if (c < '0' || c > '9') return false;
  }
  const auto field = [&](size_t start) {
    return (mmddyy[start] - '0') * 10 + (mmddyy[start + 1] - '0');
  };
  const int32_t month = field(0);
  const int32_t day = field(2);
  const int32_t year = FullYear(field(4));
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  constexpr int32_t kMonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= kMonthDays[month] + (month == 2 && leap ? 1 : 0);
}

}  // namespace quill
