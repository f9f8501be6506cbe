// How one fuzz input carries several files and values: its parts are joined
// by kFuzzPartSeparator. The seed writer joins them, the fuzz targets split
// them again, so the fuzzer mutates every file of a case in one input.
#ifndef QUILLPCB_FUZZ_SUPPORT_FUZZ_INPUT_H_
#define QUILLPCB_FUZZ_SUPPORT_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::fuzzing {

inline constexpr std::string_view kFuzzPartSeparator = "\n#=PART=#\n";

// The parts of the input, in order; at least `min_parts` of them (missing
// ones are empty).
std::vector<std::string> SplitFuzzInput(const uint8_t* data, size_t size, size_t min_parts);

// The parts joined by the separator: the inverse of SplitFuzzInput.
std::string JoinFuzzInput(const std::vector<std::string>& parts);

// A small number taken from the first bytes of `part` (little-endian, at
// most four bytes), reduced below `bound` (which must be above 0).
uint32_t NumberFromPart(std::string_view part, uint32_t bound);

}  // namespace quill::fuzzing

#endif  // QUILLPCB_FUZZ_SUPPORT_FUZZ_INPUT_H_
