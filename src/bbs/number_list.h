// Lists of numbers and ranges such as 1;3-5;10, as the export takes them for
// conferences (-C) and messages (-M) and quillpcb-check for conferences.
//
// A list is parts separated by ";"; empty parts (";;", a ";" at either end)
// are passed over. A part is one of
//   7      the number 7
//   3-5    the numbers 3 to 5 (none when the first is greater)
//   -5     the numbers 0 to 5: a range open at its start
//   1845-  the numbers 1845 to the list's open end (the highest conference,
//          or the highest message): a range open at its end
// where a number is decimal digits and nothing else (leading zeros do no
// harm). Anything else (letters, blanks, signs, fractions, a second "-", a
// number of more than kMaxListDigits significant digits, a lone "-", an
// empty list) makes the list unreadable: the callers refuse it.
//
// A list of any length is read part by part and kept as ranges, one per
// part: its memory grows with the text of the list, never with the numbers
// a range spans (1-99999999 is one range).
#ifndef QUILLPCB_BBS_NUMBER_LIST_H_
#define QUILLPCB_BBS_NUMBER_LIST_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quill {

// The most significant digits a number of a list may have.
inline constexpr size_t kMaxListDigits = 18;

// The numbers from `first` to `last`, ascending; none when first > last.
struct NumberRange {
  int64_t first;
  int64_t last;
  int64_t size() const { return first > last ? 0 : last - first + 1; }
  bool operator==(const NumberRange&) const = default;
};

// The ranges of `list`, part by part in list order (repetitions kept, a
// range whose first number is greater than its last left out), a range open
// at its end ending at `openEnd`. nullopt when the list is unreadable.
std::optional<std::vector<NumberRange>> ReadNumberList(std::string_view list, int64_t openEnd);

// The numbers of `ranges` sorted against `count` elements, numbered from 0.
struct NumberSelection {
  std::vector<bool> selected;       // element n is named by the list, n below count
  std::vector<NumberRange> beyond;  // the numbers named at or above count: merged, ascending
};
NumberSelection SelectNumbers(const std::vector<NumberRange>& ranges, int64_t count);

}  // namespace quill

#endif  // QUILLPCB_BBS_NUMBER_LIST_H_
