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

#include "msgbase/mbf_number.h"
#include "platform/file_system.h"

namespace quill {

inline constexpr size_t kMaxNumberListParts = 100;

// Bound of WriteNumberList. The numbers written are message numbers, and a
// message base numbers its messages only up to kMaxExactMbfInteger (the
// largest whole number its MbfSingle fields hold exactly). So every part is
// clamped to 0..kMaxExactMbfInteger (a number outside it names no message
// and is left out), and at most one number for each of 0..kMaxExactMbfInteger
// is written for a whole list: once that many are written, the rest of the
// list is ignored. A list such as 1-2000000000 thus writes 16777216 numbers
// (64 MB), and no list writes more than 16777217.
inline constexpr int64_t kMaxListedNumbers = int64_t{kMaxExactMbfInteger} + 1;

// The SelectionMask of a list over `element_count` elements: a text of
// element_count characters "0" or "1", character k + 1 (1-based) being "1"
// when number k is selected. Numbers outside 0..element_count - 1 select
// nothing. An element count of 0 or less gives an empty mask.
std::string ParseNumberList(std::string_view list, int16_t element_count);

// Appends the numbers of a list at the end of `file`, each as a 4-byte signed
// integer, least significant byte first: part by part in list order, ascending
// within a range, repetitions kept, within the bound above. The numbers go
// through a fixed 64 KB buffer, so memory does not grow with the list.
// False when a write failed (a full disk, for instance); writing stops there.
bool WriteNumberList(std::string_view list, File& file);

}  // namespace quill

#endif  // QUILLPCB_BBS_NUMBER_LIST_H_
