#include "export/message_selection.h"

#include <algorithm>
#include <optional>
#include <string>

#include "msgbase/day_number.h"
#include "msgbase/mbf_number.h"
#include "platform/decimal.h"

namespace quill {
namespace {

// True when `text` is the canonical decimal form of a whole number that fits
// 16 bits: no leading zeros, no plus sign, no blanks, no fraction.
bool IsCanonicalInt16(std::string_view text, int16_t* value) {
  double rounded = RoundHalfEven(ReadDecimal(text));
  if (rounded < -32768.0 || rounded > 32767.0) return false;
  *value = static_cast<int16_t>(rounded);
  return std::to_string(*value) == text;
}

}  // namespace

Result<MessageSelection> DecodeMessageSelection(std::string_view messageSpec) {
  MessageSelection selection;
  if (messageSpec.empty() || messageSpec == "ALL") return selection;
  if (messageSpec == "S") {
    selection.form = MessageSelection::Form::kNew;
  } else if (messageSpec.front() == 'L') {
    selection.form = MessageSelection::Form::kLastN;
    if (!IsCanonicalInt16(messageSpec.substr(1), &selection.lastCount)) {
      return Status::Error("INVALID MESSAGE PARAMETER L");
    }
  } else if (messageSpec.front() == 'N') {
    selection.form = MessageSelection::Form::kSinceDate;
    // A date that names no day (month 13, 30 February, 000000, letters)
    // would select from a day the writer never meant.
    if (messageSpec.size() != 7 || !IsCalendarDate(messageSpec.substr(1))) {
      return Status::Error("INVALID MESSAGE PARAMETER N");
    }
    selection.dateLimit = DateToJulianDay(messageSpec.substr(1));
  } else if ((messageSpec.front() >= '0' && messageSpec.front() <= '9') ||
             messageSpec.front() == '-') {
    selection.form = MessageSelection::Form::kList;
    std::optional<std::vector<NumberRange>> list = ReadNumberList(messageSpec, kMaxExactMbfInteger);
    if (!list) return Status::Error("INVALID MESSAGE PARAMETER");
    for (NumberRange range : *list) {
      range.last = std::min<int64_t>(range.last, kMaxExactMbfInteger);
      if (range.size() > 0) selection.list.push_back(range);
    }
  } else {
    return Status::Error("INVALID MESSAGE PARAMETER");
  }
  return selection;
}

}  // namespace quill
