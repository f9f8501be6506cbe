// Whole numbers kept in MbfSingle fields: message numbers, message counts and
// last-message-read pointers.
#ifndef QUILLPCB_MSGBASE_MBF_NUMBER_H_
#define QUILLPCB_MSGBASE_MBF_NUMBER_H_

#include <cstdint>

#include "msgbase/mbf_single.h"

namespace quill {

// The largest magnitude up to which every whole number has its own MbfSingle
// (2^24). Beyond it neighbouring numbers share one value, so a message base
// cannot number its messages past it.
inline constexpr int32_t kMaxExactMbfInteger = 16777216;

// The field's value rounded to a whole number, ties to even.
int32_t MbfNumber(const MbfSingle& field);

// Stores `value` in the field. A value beyond kMaxExactMbfInteger in
// magnitude would be stored as a different number: the field is then left
// unchanged and the result is false.
bool SetMbfNumber(MbfSingle& field, int32_t value);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_MBF_NUMBER_H_
