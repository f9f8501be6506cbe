// The message selection of an export (-M): which messages of each visited
// conference are candidates.
#ifndef QUILLPCB_EXPORT_MESSAGE_SELECTION_H_
#define QUILLPCB_EXPORT_MESSAGE_SELECTION_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

struct MessageSelection {
  enum class Form {
    kNew,        // "S": the messages after the user's last-read pointer
    kAll,        // "ALL"
    kLastN,      // "L" + n: the last n message numbers
    kSinceDate,  // "N" + mmddyy: from the first index record of that day on
    kList,       // digits: an explicit list of message numbers
  };
  Form form = Form::kAll;
  int16_t lastCount = 0;  // kLastN
  int32_t dateLimit = 0;  // kSinceDate: day number of the date
  // The message why the text was refused; empty when it was accepted.
  std::string error;
};

// Decodes the text of -M (upper case; empty means "ALL").
MessageSelection DecodeMessageSelection(std::string_view messageSpec);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_MESSAGE_SELECTION_H_
