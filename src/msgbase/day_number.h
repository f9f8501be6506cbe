// Day numbers of dates, as the message index stores them.
#ifndef QUILLPCB_MSGBASE_DAY_NUMBER_H_
#define QUILLPCB_MSGBASE_DAY_NUMBER_H_

#include <cstdint>
#include <string_view>

namespace quill {

// Day number of a "mmddyy" text: 1 is 1 January 1900. Two-digit years below
// 79 are 20yy, 79 to 99 are 19yy.
int32_t DateToJulianDay(std::string_view mmddyy);

// True when `mmddyy` is six digits naming a day of the calendar: month 1 to
// 12, day 1 to the month's last (29 February only in a leap year, the year
// read as DateToJulianDay reads it).
bool IsCalendarDate(std::string_view mmddyy);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_DAY_NUMBER_H_
