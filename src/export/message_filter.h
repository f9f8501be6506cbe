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

// One name filter: the names it stands for, the name given, or, when the
// name denotes the sysop (it is "SYSOP" or the name of users-file record 1),
// both "SYSOP" and the sysop's name; upper case. A filter that is not set
// has no names.
struct NameFilter {
  std::vector<std::string> names;
  // The user's own name (a bare -F, -T or -FT): a field matches when it holds
  // one of the names whole. Otherwise (a name typed with the option) a field
  // matches when it begins with one of them.
  bool whole = false;

  bool set() const { return !names.empty(); }
  // True when the 25-character name field `field` matches.
  bool Matches(std::string_view field) const;
};

// The name filters of one run.
struct NameFilters {
  // The one form an index scan takes for these filters.
  enum class Form { kNone, kFromOrTo, kFromAndTo, kFrom, kTo };

  Form form = Form::kNone;
  NameFilter fromOrTo;
  NameFilter from;  // not set when fromOrTo is
  NameFilter to;    // not set when fromOrTo is

  bool any() const { return form != Form::kNone; }
};

// The filters of -FT, -F and -T; -FT, when given, sets -F and -T aside.
// `sysopName` is the name of users-file record 1 ("" when unknown: then only
// "SYSOP" denotes the sysop).
NameFilters MakeNameFilters(const RunSettings& settings, std::string_view sysopName);

// True when the index record passes the name filters: with -FT its sender or
// its addressee matches; otherwise its sender matches the -F filter when -F
// is set, and its addressee the -T filter when -T is set (see NameFilter).
// Letters compare in either case; a name longer than the 25-character field
// never matches. Without name filters every record passes.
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
