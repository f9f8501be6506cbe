// The message numbers a conference's message loop takes from a list instead
// of the base's own numbering: the explicit list of -M, or the matches a
// backward scan with a name filter found. The list is this run's own and
// lives in memory, kept as ranges of consecutive numbers, so a list such as
// 1-99999999 costs what the messages it names cost.
#ifndef QUILLPCB_EXPORT_MESSAGE_LIST_H_
#define QUILLPCB_EXPORT_MESSAGE_LIST_H_

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bbs/number_list.h"

namespace quill {

class MessageList {
 public:
  MessageList() = default;
  explicit MessageList(std::vector<NumberRange> ranges);

  // Adds `number` as the next entry; it extends the last range when it
  // follows that range's last number.
  void Append(int64_t number);
  void Clear();

  // The number of entries: every number of every range, repetitions counted.
  int64_t entries() const { return entries_; }
  const std::vector<NumberRange>& ranges() const { return ranges_; }

 private:
  std::vector<NumberRange> ranges_;
  int64_t entries_ = 0;
};

// Visits the entries of `list` from the first to the last, or from the last
// to the first with `backward`, calling visit(entry, number) with the entry's
// 1-based position in the list. Only entries whose number lies within
// lowest..highest are visited: the others name no message, and passing over
// them costs nothing. Stops as soon as `visit` returns false and then returns
// false; true when every entry was visited.
template <typename Visit>
bool VisitMessageList(const MessageList& list, bool backward, int64_t lowest, int64_t highest,
                      Visit&& visit) {
  const std::vector<NumberRange>& ranges = list.ranges();
  int64_t entry_before = backward ? list.entries() : 0;  // entries before the range, in order
  for (size_t k = 0; k < ranges.size(); ++k) {
    const NumberRange& range = ranges[backward ? ranges.size() - 1 - k : k];
    if (backward) entry_before -= range.size();
    const int64_t first = std::max(range.first, lowest);
    const int64_t last = std::min(range.last, highest);
    for (int64_t i = 0; i <= last - first; ++i) {
      const int64_t number = backward ? last - i : first + i;
      if (!visit(entry_before + (number - range.first) + 1, number)) return false;
    }
    if (!backward) entry_before += range.size();
  }
  return true;
}

}  // namespace quill

#endif  // QUILLPCB_EXPORT_MESSAGE_LIST_H_
