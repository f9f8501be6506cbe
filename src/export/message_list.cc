/*
 * Keeps the ranges and the entry count in step: the constructor sums the sizes of the given
 * ranges, Append grows the last range or adds a new one, and Clear empties both.
 */
#include "export/message_list.h"

#include <utility>

namespace quill {

MessageList::MessageList(std::vector<NumberRange> ranges) : ranges_(std::move(ranges)) {
  for (const NumberRange& range : ranges_) entries_ += range.size();
}

void MessageList::Append(int64_t number) {
  // A repeated number, such as 10 after 10, is not last + 1, so it opens a new range; a last range
  // of size zero or less is never extended.
  if (!ranges_.empty() && ranges_.back().size() > 0 && ranges_.back().last + 1 == number) {
    ++ranges_.back().last;
  } else {
    ranges_.push_back({number, number});
  }
  ++entries_;
}

void MessageList::Clear() {
  ranges_.clear();
  entries_ = 0;
}

}  // namespace quill
