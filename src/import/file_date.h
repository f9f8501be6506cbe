// Date and time texts of imported messages: "mm-dd-yy" and "hh:mm" (24-hour
// clock), from the system clock or from an input file's modification time.
#ifndef QUILLPCB_IMPORT_FILE_DATE_H_
#define QUILLPCB_IMPORT_FILE_DATE_H_

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace quill {

struct MessageDateTime {
  std::string date = "00-00-00";  // "mm-dd-yy"
  std::string time = "00:00";     // "hh:mm"
};

// The texts for a date and time; the year keeps its last two digits.
MessageDateTime FormatMessageDateTime(int year, int month, int day, int hour, int minute);

// The system's date and time now, seconds dropped.
MessageDateTime CurrentDateTime(Clock& clock);

// The modification date and time of the file at `path` (local time). A
// missing or empty file, or one whose time cannot be read, gives "00-00-00"
// and "00:00".
MessageDateTime GetFileDateTime(FileSystem& files, std::string_view path);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_FILE_DATE_H_
