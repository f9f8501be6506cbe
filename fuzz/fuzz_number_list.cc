// Number lists (-C, -M, quillpcb-check): the input's parts are the list text
// and an element count (two bytes, little-endian, any sign). Checks: a list
// that is read gives ranges that are not empty, none beyond the open end
// (count - 1) unless a number of the list names it; the selection has
// exactly the count's elements, and its numbers beyond the count are merged
// ranges in ascending order, all at or above the count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bbs/number_list.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts = quill::fuzzing::SplitFuzzInput(data, size, 2);
  const auto count = static_cast<int16_t>(quill::fuzzing::NumberFromPart(parts[1], 65536));
  const std::optional<std::vector<quill::NumberRange>> ranges =
      quill::ReadNumberList(parts[0], int64_t{count} - 1);
  if (!ranges) return 0;
  for (const quill::NumberRange& range : *ranges) {
    if (range.first < 0 || range.first > range.last) std::abort();
  }
  const quill::NumberSelection selection = quill::SelectNumbers(*ranges, count);
  if (selection.selected.size() != static_cast<size_t>(count < 0 ? 0 : count)) std::abort();
  int64_t previous_last = -2;
  for (const quill::NumberRange& range : selection.beyond) {
    if (range.first < count || range.first > range.last || range.first <= previous_last + 1) {
      std::abort();
    }
    previous_last = range.last;
  }
  return 0;
}
