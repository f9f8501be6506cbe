// The message selection of an export (-M): which messages of each visited
// conference are candidates.
#ifndef QUILLPCB_EXPORT_MESSAGE_SELECTION_H_
#define QUILLPCB_EXPORT_MESSAGE_SELECTION_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "bbs/number_list.h"
#include "platform/status.h"

namespace quill {

struct MessageSelection {
  enum class Form {
    kNew,        // "S": the messages after the user's last-read pointer
    kAll,        // "ALL"
    kLastN,      // "L" + n: the last n message numbers
    kSinceDate,  // "N" + mmddyy: from the first index record of that day on
    kList,       // a digit or "-" first: an explicit list of message numbers
  };
  Form form = Form::kAll;
  int16_t lastCount = 0;  // kLastN
  int32_t dateLimit = 0;  // kSinceDate: day number of the date
  // kList: the list's ranges in list order, within 0 to kMaxExactMbfInteger
  // (the numbers a message base can give); a range open at its end ends
  // there.
  std::vector<NumberRange> list;
};

// Decodes the text of -M (upper case; empty means "ALL"). A failure, its
// message the refusal's, for a text that is no selection: "INVALID MESSAGE
// PARAMETER N" for an -MN whose six characters are no day of the calendar
// (IsCalendarDate), "INVALID MESSAGE PARAMETER" for a list that is
// unreadable (bbs/number_list.h).
Result<MessageSelection> DecodeMessageSelection(std::string_view messageSpec);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_MESSAGE_SELECTION_H_
