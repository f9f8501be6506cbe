// The checks of an import before any message is written, and the values
// they settle for the whole run.
#ifndef QUILLPCB_IMPORT_IMPORT_CHECKS_H_
#define QUILLPCB_IMPORT_IMPORT_CHECKS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bbs/conference.h"
#include "import/message_values.h"
#include "platform/status.h"
#include "run/run_context.h"

namespace quill {

// Everything the import's loop needs, settled before the first message.
struct ImportPlan {
  ConferenceInfo conference;
  int16_t conferenceCount = 0;
  std::vector<std::string> inputFiles;
  int32_t addressee = 0;  // FindUser's result for the To name
  std::string taglineText;
  int taglineLines = 0;
  std::string subjectSetting;  // -S, cut to 25 in a conference of type above 0
  // The values shared by every message of the run; the driver adds each
  // file's subject, SUBJECT header count and file date.
  MessageValues runValues;
};

// Runs the checks in their order. A failure is a refusal, its message the one
// for the input help screen; nothing has been written then. A conference
// that is not defined is logged and gives no plan: the import ends without a
// refusal.
//
// The messages, in the order of the checks:
//   CONFERENCE NUMBER(S) IS MISSING
//   CANNOT LOCATE TAG FILE '<tag file>'OR FILE EMPTY
//   INVALID CONFERENCE NUMBER (not canonical decimal, negative, or beyond
//     the conference file)
//   CANNOT LOCATE MESSAGE LIST FILE OR FILE EMPTY (<list file>)
//   INVALID MESSAGE FILE(S) SELECTED (<list file>)
//   USER DID NOT SELECT THIS CONFERENCE FOR SCANNING
//   USER IS LOCKED OUT FROM THIS CONFERENCE
//   CANNOT LOCATE TAG FILE OR FILE EMPTY (<tag file>)
//   TAGLINE TOO LONG FOR A MESSAGE
//   TAGLINE OF <n> LINES LEAVES NO ROOM IN A MESSAGE OF <limit> LINES (the
//     tagline leaves fewer than three lines: "(continued)", its empty line
//     and one line of text)
//   CONFERENCE IS READ-ONLY
//   ATTACHED FILES ARE NOT ALLOWED IN THIS CONFERENCE
//   CANNOT LOCATE ATTACHED FILE OR FILE EMPTY (<attached file>)
//   ALL NAMES <STEM>.000 TO <STEM>.999 ARE TAKEN (<attachment directory>)
//   MESSAGE INDEX IS FULL (<index file>)
Result<std::optional<ImportPlan>> CheckImport(Run& run);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_IMPORT_CHECKS_H_
