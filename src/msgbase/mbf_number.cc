/*
 * Reads and writes whole numbers in MbfSingle fields, refusing any number that would not read back
 * the same.
 */
#include "msgbase/mbf_number.h"

#include "msgbase/mbf_single.h"

namespace quill {

int32_t MbfNumber(const MbfSingle& field) { return DecodeMbfInteger(field.data()); }

bool SetMbfNumber(MbfSingle& field, int32_t value) {
  // This check comes before the conversion because a float rounds values past 2^24: 16777217 would
  // become 16777216 and be stored without error.
  if (value > kMaxExactMbfInteger || value < -kMaxExactMbfInteger) return false;
  std::optional<MbfSingle> encoded = EncodeMbfInteger(value);
  if (!encoded) return false;
  // The field is written only after encoding succeeds, so a refusal leaves it as it was.
  field = *encoded;
  return true;
}

}  // namespace quill
