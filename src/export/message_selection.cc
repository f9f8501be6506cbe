#include "export/message_selection.h"

#include "msgbase/quillfun.h"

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

MessageSelection DecodeMessageSelection(std::string_view spec) {
  MessageSelection selection;
  if (spec.empty() || spec == "ALL") return selection;
  if (spec == "S") {
    selection.form = MessageSelection::Form::kNew;
  } else if (spec.front() == 'L') {
    selection.form = MessageSelection::Form::kLastN;
    if (!IsCanonicalInt16(spec.substr(1), &selection.lastCount)) {
      selection.error = "INVALID MESSAGE PARAMETER L";
    }
  } else if (spec.front() == 'N') {
    selection.form = MessageSelection::Form::kSinceDate;
    if (spec.size() != 7) {
      selection.error = "INVALID MESSAGE PARAMETER N";
    } else {
      selection.dateLimit = DateToJulianDay(spec.substr(1));
    }
  } else if (spec.front() >= '0' && spec.front() <= '9') {
    selection.form = MessageSelection::Form::kList;
  } else {
    selection.error = "INVALID MESSAGE PARAMETER";
  }
  return selection;
}

}  // namespace quill
