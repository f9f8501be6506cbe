#include "bbs/number_list.h"

#include <algorithm>
#include <vector>

#include "msgbase/little_endian.h"
#include "platform/decimal.h"

namespace quill {
namespace {

std::vector<std::string_view> SplitParts(std::string_view list) {
  std::vector<std::string_view> parts;
  if (list.empty()) return {list};
  size_t start = 0;
  size_t end = 1;
  bool separator_pending = list[0] == ';';
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i] == ';') {
      separator_pending = true;
    } else if (separator_pending) {
      parts.push_back(list.substr(start, end - start));
      if (parts.size() == kMaxNumberListParts) return parts;
      start = i;
      end = i + 1;
      separator_pending = false;
    } else {
      end = i + 1;
    }
  }
  parts.push_back(list.substr(start, end - start));
  return parts;
}

int64_t ReadNumber(std::string_view text) { return RoundToInt32(ReadDecimal(text)); }

NumberRange ReadPart(std::string_view part) {
  size_t dash = part.find('-');
  if (dash == std::string_view::npos) {
    int64_t number = ReadNumber(part);
    return {number, number};
  }
  return {ReadNumber(part.substr(0, dash)), ReadNumber(part.substr(dash + 1))};
}

}  // namespace

std::string ParseNumberList(std::string_view list, int16_t element_count) {
  if (element_count <= 0) return "";
  std::string mask(static_cast<size_t>(element_count), '0');
  for (std::string_view part : SplitParts(list)) {
    NumberRange range = ReadPart(part);
    int64_t first = std::max<int64_t>(range.first, 0);
    int64_t last = std::min<int64_t>(range.last, element_count - 1);
    for (int64_t k = first; k <= last; ++k) mask[static_cast<size_t>(k)] = '1';
  }
  return mask;
}

std::vector<NumberRange> ReadMessageNumberList(std::string_view list) {
  std::vector<NumberRange> ranges;
  for (std::string_view part : SplitParts(list)) {
    NumberRange range = ReadPart(part);
    range.first = std::max<int64_t>(range.first, 0);
    range.last = std::min<int64_t>(range.last, kMaxExactMbfInteger);
    if (range.size() > 0) ranges.push_back(range);
  }
  return ranges;
}

}  // namespace quill
