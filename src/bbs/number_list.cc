/*
 * Parses ';'-separated number lists into ranges and sorts ranges against an element count.
 * ReadNumberList splits the text, and ReadPart reads each part's one or two sides through
 * ReadListNumber. Any unreadable part refuses the whole list. SelectNumbers sorts and merges the
 * ranges, then marks the numbers below count and collects the rest.
 */
#include "bbs/number_list.h"

#include <algorithm>

namespace quill {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number that `text` holds: digits only, at most kMaxListDigits of them
// after any leading zeros.
std::optional<int64_t> ReadListNumber(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  // For all zeros find_first_not_of gives npos, clamped to the size: "000" has 0 significant
  // digits, "007" has 1.
  const size_t significant = std::min(text.find_first_not_of('0'), text.size());
  // At most 18 significant digits keeps the value below 10^18, so the loop below cannot overflow
  // int64_t.
  if (text.size() - significant > kMaxListDigits) return std::nullopt;
  int64_t value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

std::optional<NumberRange> ReadPart(std::string_view part, int64_t openEnd) {
  const size_t dash = part.find('-');
  if (dash == std::string_view::npos) {
    const std::optional<int64_t> number = ReadListNumber(part);
    if (!number) return std::nullopt;
    return NumberRange{*number, *number};
  }
  const std::string_view before = part.substr(0, dash);
  const std::string_view after = part.substr(dash + 1);
  if (before.empty() && after.empty()) return std::nullopt;
  // An empty side takes 0 or `openEnd`, so "-5" gives {0, 5}.
  const std::optional<int64_t> first = before.empty() ? 0 : ReadListNumber(before);
  const std::optional<int64_t> last = after.empty() ? openEnd : ReadListNumber(after);
  if (!first || !last) return std::nullopt;
  return NumberRange{*first, *last};
}

}  // namespace

std::optional<std::vector<NumberRange>> ReadNumberList(std::string_view list, int64_t openEnd) {
  std::vector<NumberRange> ranges;
  bool anyPart = false;
  while (!list.empty()) {
    const size_t end = std::min(list.find(';'), list.size());
    const std::string_view part = list.substr(0, end);
    list.remove_prefix(std::min(end + 1, list.size()));
    if (part.empty()) continue;
    anyPart = true;
    const std::optional<NumberRange> range = ReadPart(part, openEnd);
    if (!range) return std::nullopt;
    // An empty range, such as "5-3", or "200-" with open end 99, is dropped, yet the part still
    // counts as read.
    if (range->size() > 0) ranges.push_back(*range);
  }
  // A list of only ';' had no part, so it is refused rather than read as empty.
  if (!anyPart) return std::nullopt;
  return ranges;
}

NumberSelection SelectNumbers(const std::vector<NumberRange>& ranges, int64_t count) {
  // Merged first, so that a long list of overlapping ranges costs its sort,
  // not its ranges times their lengths.
  std::vector<NumberRange> merged = ranges;
  std::sort(merged.begin(), merged.end(),
            [](const NumberRange& a, const NumberRange& b) { return a.first < b.first; });
  size_t kept = 0;
  for (const NumberRange& range : merged) {
    // Touching ranges merge as well: {1, 9} and {10, 20} become {1, 20}.
    if (kept > 0 && range.first <= merged[kept - 1].last + 1) {
      merged[kept - 1].last = std::max(merged[kept - 1].last, range.last);
    } else {
      merged[kept++] = range;
    }
  }
  merged.resize(kept);

  NumberSelection selection;
  selection.selected.assign(static_cast<size_t>(std::max<int64_t>(count, 0)), false);
  for (const NumberRange& range : merged) {
    const int64_t last = std::min(range.last, count - 1);
    for (int64_t n = std::max<int64_t>(range.first, 0); n <= last; ++n) {
      selection.selected[static_cast<size_t>(n)] = true;
    }
    // Only the part at or above count goes to beyond: {1, 30} with count 3 marks 1 and 2 and adds
    // {3, 30}. The merged order keeps beyond ascending.
    if (range.last >= count) selection.beyond.push_back({std::max(range.first, count), range.last});
  }
  return selection;
}

}  // namespace quill
