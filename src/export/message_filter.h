// Which messages pass the export's filters: sender (-F), addressee (-T),
// either of them (-FT), a date (-MN) and a text (-TS).
//
// All comparisons with names and texts fold the letters a to z to upper case
// only; every other byte compares as it stands.
#ifndef QUILLPCB_EXPORT_MESSAGE_FILTER_H_
#define QUILLPCB_EXPORT_MESSAGE_FILTER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/message_formatter.h"
#include "msgbase/index_record.h"
#include "platform/file_system.h"
#include "run/run_context.h"

namespace quill {

// The name filters of one run and the names each of them stands for: the
// name given, or, when the name denotes the sysop (it is "SYSOP" or the name
// of users-file record 1), both "SYSOP" and the sysop's name. Names are upper
// case. A filter that is not set has no names.
struct NameFilters {
  // The one form an index scan takes for these filters.
  enum class Form { kNone, kFromOrTo, kFromAndTo, kFrom, kTo };

  Form form = Form::kNone;
  std::vector<std::string> fromOrToNames;
  std::vector<std::string> fromNames;  // empty when fromOrToNames is not
  std::vector<std::string> toNames;    // empty when fromOrToNames is not

  bool any() const { return form != Form::kNone; }
};

// The filters of -FT, -F and -T; -FT, when given, sets -F and -T aside.
// `sysopName` is the name of users-file record 1 ("" when unknown: then only
// "SYSOP" denotes the sysop).
NameFilters MakeNameFilters(const RunSettings& settings, std::string_view sysopName);

// True when the index record passes the name filters: with -FT its sender or
// its addressee begins with one of the names; otherwise its sender begins
// with one of the -F names when -F is set, and its addressee with one of the
// -T names when -T is set. A name longer than the 25-character field never
// matches. Without name filters every record passes.
bool MatchesNameFilters(const NameFilters& filters, const IndexRecord& record);

// The 1-based number of the first complete record of the index whose day
// (dateDay) is on or after `day`, in file order, or 0 when there is none.
int64_t FindFirstDatedRecord(File& index, int32_t day);

// True when `textFilter` (upper case) occurs in the to, from or subject line
// (each from its 6th character on, past the label), or within a line of the
// body from `textOffset` on: a text never runs over the board's line
// `separator`, so a filter that holds that byte (pi typed on an ordinary
// board) is found in no text.
bool MatchesTextFilter(std::string_view textFilter, const HeaderLines& lines,
                       std::span<const uint8_t> body, size_t textOffset, char separator);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_MESSAGE_FILTER_H_
