/*
 * Turns the numbers a run posted into one summary line, joining each stretch of consecutive
 * numbers into a range.
 */
#include "import/posted_line.h"

namespace quill {

std::string PostedLine(int32_t conference, const std::vector<int32_t>& numbers) {
  const std::string where = " in conference " + std::to_string(conference);
  if (numbers.empty()) return "No message posted" + where;
  std::string ranges;
  for (size_t i = 0; i < numbers.size();) {
    // Advances `last` while the next number is exactly one higher, so {7, 8, 11} gives "7-8, 11";
    // the numbers are never sorted.
    size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (!ranges.empty()) ranges += ", ";
    ranges += std::to_string(numbers[i]);
    if (last > i) ranges += "-" + std::to_string(numbers[last]);
    i = last + 1;
  }
  return "Posted " + std::to_string(numbers.size()) + " message(s)" + where + ": " + ranges;
}

}  // namespace quill
