// Number lists (-C, -M): the input's parts are the list text and the element
// count of the selection mask (two bytes, little-endian, any sign). Checks:
// the mask has exactly the count's characters, all "0" or "1"; the message
// list is at most 100 ranges, none empty, all within the message number range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bbs/number_list.h"
#include "msgbase/little_endian.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts = quill::fuzzing::SplitFuzzInput(data, size, 2);
  const auto count = static_cast<int16_t>(quill::fuzzing::NumberFromPart(parts[1], 65536));
  std::string mask = quill::ParseNumberList(parts[0], count);
  if (mask.size() != static_cast<size_t>(count < 0 ? 0 : count)) std::abort();
  if (mask.find_first_not_of("01") != std::string::npos) std::abort();
  std::vector<quill::NumberRange> ranges = quill::ReadMessageNumberList(parts[0]);
  if (ranges.size() > quill::kMaxNumberListParts) std::abort();
  for (const quill::NumberRange& range : ranges) {
    if (range.first < 0 || range.first > range.last || range.last > quill::kMaxExactMbfInteger) {
      std::abort();
    }
  }
  return 0;
}
