// The header values of the messages made from one input file, as the import
// driver decides them from the options, the addressee and the conference.
#ifndef QUILLPCB_IMPORT_MESSAGE_VALUES_H_
#define QUILLPCB_IMPORT_MESSAGE_VALUES_H_

#include <string>

#include "import/file_date.h"

namespace quill {

struct MessageValues {
  char status = ' ';     // " ", "~" or "*", the same for every message of the run
  std::string fromName;  // stored cut to 25
  std::string toName;    // stored cut to 25; at most 120 when TO headers carry it
  std::string subject;   // the file's working subject, before any part suffix
  bool echo = false;
  int toHeaders = 0;       // TO headers: 0, 1, or 2 (TO and TO2)
  int subjectHeaders = 0;  // SUBJECT headers: 0 or 1
  bool attach = false;     // every part carries an ATTACH header and a copy of the file
  bool useFileDate = false;
  MessageDateTime fileDate;  // the input file's date and time, with useFileDate
};

// The number of extended headers that open the text of every part.
inline int ExtendedHeaderCount(const MessageValues& values) {
  return values.subjectHeaders + values.toHeaders + (values.attach ? 1 : 0);
}

}  // namespace quill

#endif  // QUILLPCB_IMPORT_MESSAGE_VALUES_H_
