/*
 * Splits one fuzz input into its parts at each separator, joins parts back into an input for the
 * seed writer, and turns a part's leading bytes into a bounded number.
 */
#include "support/fuzz_input.h"

namespace quill::fuzzing {

std::vector<std::string> SplitFuzzInput(const uint8_t* data, size_t size, size_t min_parts) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  for (;;) {
    // An input without a separator yields one part, the whole input; a trailing separator yields a
    // trailing empty part.
    size_t end = rest.find(kFuzzPartSeparator);
    parts.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + kFuzzPartSeparator.size());
  }
  if (parts.size() < min_parts) parts.resize(min_parts);
  return parts;
}

std::string JoinFuzzInput(const std::vector<std::string>& parts) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += kFuzzPartSeparator;
    joined += parts[i];
  }
  return joined;
}

uint32_t NumberFromPart(std::string_view part, uint32_t bound) {
  uint32_t number = 0;
  // A part "\x0A\x00" with bound 100 gives 10; bytes past the fourth are ignored, and an empty
  // part gives 0.
  for (size_t i = 0; i < part.size() && i < 4; ++i) {
    number |= static_cast<uint32_t>(static_cast<uint8_t>(part[i])) << (8 * i);
  }
  return number % bound;
}

}  // namespace quill::fuzzing
