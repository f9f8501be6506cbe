// Lists of numbers and ranges such as 1;3-5;10, as the export takes them for
// conferences (-C) and messages (-M).
//
// A list is split into parts at ";": the first character always starts the
// first part (a leading ";" is a whole part of its own, which reads as 0),
// consecutive semicolons count as one and a trailing one is ignored, so no
// later part is empty; an empty list is one empty part. At most
// kMaxNumberListParts parts are read; further parts are ignored.
//
// A part holding "-" is split at its first "-" into the first and the last
// number of a range (1-3-5 is 1 to 3, -5 is 0 to 5); it stands for every whole
// number from the first to the last, none when the first is greater. Any
// other part stands for the one number it reads as. A number is read as a
// decimal (leading blanks, sign, digits, fraction, up to the first other
// character; no digits read as 0) and rounded to the nearest integer, halves
// to the even neighbour. Nothing is ever refused: text that is no number
// reads as 0.
#ifndef QUILLPCB_BBS_NUMBER_LIST_H_
#define QUILLPCB_BBS_NUMBER_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/mbf_number.h"

namespace quill {

inline constexpr size_t kMaxNumberListParts = 100;

// The numbers from `first` to `last`, ascending; none when first > last.
struct NumberRange {
  int64_t first;
  int64_t last;
  int64_t size() const { return first > last ? 0 : last - first + 1; }
  bool operator==(const NumberRange&) const = default;
};

// The SelectionMask of a list over `element_count` elements: a text of
// element_count characters "0" or "1", character k + 1 (1-based) being "1"
// when number k is selected. Numbers outside 0..element_count - 1 select
// nothing. An element count of 0 or less gives an empty mask.
std::string ParseNumberList(std::string_view list, int16_t element_count);

// The message numbers of a list, kept as ranges, part by part in list order;
// a part that stands for one number is a range of one. The numbers are
// message numbers, and a message base numbers its messages only up to
// kMaxExactMbfInteger (the largest whole number its MbfSingle fields hold
// exactly): every part is clamped to 0..kMaxExactMbfInteger, and a part left
// with no number is left out. Repetitions are kept. A list such as
// 1-99999999 is one range: it costs nothing until its numbers are visited.
std::vector<NumberRange> ReadMessageNumberList(std::string_view list);

}  // namespace quill

#endif  // QUILLPCB_BBS_NUMBER_LIST_H_
