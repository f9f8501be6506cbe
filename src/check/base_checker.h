// Checks a conference's message base and its index against each other,
// reading both and changing nothing.
//
// A sound base is block 0 followed by its messages, each a header block and
// `blockCount` - 1 text blocks, one behind the other up to the end of the
// file. Its index holds one 64-byte record for every number from
// lowMessageNumber to highMessageNumber, record k for message
// lowMessageNumber + k - 1, whose headerOffset names that message's header:
// positive for an active message (activeFlag 0xE1), negated for a killed one
// (activeFlag 0xE2). A base without messages (missing, empty, or with a
// lowMessageNumber of 0) has an empty index or none.
//
// Every departure from that is one problem, named in one line. A message's
// text ends each line with the board's line separator (0xE3, or CR on a
// "foreign" board, PCBOARD.DAT line 208): a text that holds none of it but
// the other board's separator was written for the other kind of board, and
// the BBS does not show its lines. The index and the headers are streamed,
// so memory does not grow with the base.
#ifndef QUILLPCB_CHECK_BASE_CHECKER_H_
#define QUILLPCB_CHECK_BASE_CHECKER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "msgbase/line_separator.h"
#include "platform/file_system.h"

namespace quill {

struct BaseCheckResult {
  int64_t problems = 0;
  // Messages whose header and index record agree that they are active, or
  // killed.
  int64_t activeMessages = 0;
  int64_t killedMessages = 0;
};

// Checks the base at `messageBasePath` and its index (the same path + ".idx"),
// on a board whose line separator is `separator`. `report` receives one line
// of text per problem, without line break.
BaseCheckResult CheckMessageBase(FileSystem& files, std::string_view messageBasePath,
                                 const std::function<void(const std::string&)>& report,
                                 char separator = static_cast<char>(kLineSeparator));

}  // namespace quill

#endif  // QUILLPCB_CHECK_BASE_CHECKER_H_
