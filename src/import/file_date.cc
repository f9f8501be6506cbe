/*
 * Builds the "mm-dd-yy" and "hh:mm" texts of imported messages from date fields, a Clock, or a
 * file's modification time. All three paths end in FormatMessageDateTime; when a file yields no
 * time, the struct keeps its zero defaults.
 */
#include "import/file_date.h"

#include <cstdio>

#include "platform/file_probes.h"

namespace quill {
namespace {

// `value` as two digits; the caller passes 0 to 99.
std::string TwoDigits(int value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// The last two digits of a year, never negative.
int YearOfCentury(int year) { return ((year % 100) + 100) % 100; }

}  // namespace

MessageDateTime FormatMessageDateTime(int year, int month, int day, int hour, int minute) {
  MessageDateTime result;
  // Each field is cut to its last two digits. The year goes through YearOfCentury instead, so 1997
  // gives 97 and 2026 gives 26.
  result.date =
      TwoDigits(month % 100) + "-" + TwoDigits(day % 100) + "-" + TwoDigits(YearOfCentury(year));
  result.time = TwoDigits(hour % 100) + ":" + TwoDigits(minute % 100);
  return result;
}

MessageDateTime CurrentDateTime(Clock& clock) {
  DateTime now = clock.Now();
  return FormatMessageDateTime(now.year, now.month, now.day, now.hour, now.minute);
}

MessageDateTime GetFileDateTime(FileSystem& files, std::string_view path) {
  if (!FileExistsNotEmpty(files, path)) return MessageDateTime{};
  Result<FileTime> modified = files.ModificationTime(path);
  if (!modified) return MessageDateTime{};
  return FormatMessageDateTime(modified->year, modified->month, modified->day, modified->hour,
                               modified->minute);
}

}  // namespace quill
