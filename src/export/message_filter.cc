/*
 * Builds a run's name filters from its settings and checks index records, record dates and message
 * texts against them. MakeNameFilters turns each typed name, or the user's own name, into a
 * NameFilter, and widens a name that denotes the sysop to both "SYSOP" and the sysop's name.
 * MatchesNameFilters applies those filters to the from and to fields of a decoded record.
 * FindFirstDatedRecord walks the index in reads of whole records, while MatchesTextFilter searches
 * header lines and body with ASCII case folding.
 */
#include "export/message_filter.h"

#include <algorithm>
#include <array>

#include "msgbase/little_endian.h"
#include "platform/ascii_case.h"

namespace quill {
namespace {

constexpr std::string_view kSysop = "SYSOP";

// The filter of `filter` (see NameFilter); `whole` for the user's own name.
NameFilter FilterOf(std::string_view filter, bool whole, std::string_view sysopName) {
  NameFilter made;
  made.whole = whole;
  // An empty filter leaves names empty, so set() is false and the filter imposes nothing.
  if (filter.empty()) return made;
  std::string name = UpperAscii(filter);
  // sysopName arrives upper-cased from MakeNameFilters, and an empty one never matches, so "jo"
  // gives {"JO"}, while "main sysop" with sysop "MAIN SYSOP" gives {"SYSOP", "MAIN SYSOP"}.
  if (name != kSysop && (sysopName.empty() || name != sysopName)) {
    made.names = {name};
    return made;
  }
  made.names = {std::string(kSysop)};
  // When the sysop's name is unknown or is itself "SYSOP", only one entry is kept, so no name
  // appears twice.
  if (!sysopName.empty() && sysopName != kSysop) made.names.emplace_back(sysopName);
  return made;
}

bool BeginsWith(std::string_view field, std::string_view upperName) {
  // A name longer than the field never matches, so a 26-character name cannot match the
  // 25-character field.
  if (upperName.size() > field.size()) return false;
  for (size_t i = 0; i < upperName.size(); ++i) {
    // Only the field side is folded; upperName must already be upper case.
    if (UpperAsciiLetter(field[i]) != upperName[i]) return false;
  }
  return true;
}

// The field holds `upperName` whole: the name, then blanks to its end.
bool HoldsWhole(std::string_view field, std::string_view upperName) {
  // This holds for field "JOHN DOE" padded with blanks, but not for "JOHN DOEBERMAN" or "JOHN DOE
  // JR".
  return BeginsWith(field, upperName) &&
         field.find_first_not_of(' ', upperName.size()) == std::string_view::npos;
}

bool ContainsFoldingCase(std::string_view text, std::string_view upperNeedle) {
  // Only the text side is folded, so the needle must already be upper case.
  auto equal = [](char a, char b) { return UpperAsciiLetter(a) == b; };
  return std::search(text.begin(), text.end(), upperNeedle.begin(), upperNeedle.end(), equal) !=
         text.end();
}

// Records read at a time from the index: within one 5000-byte window.
constexpr size_t kRecordsPerRead = 78;

}  // namespace

bool NameFilter::Matches(std::string_view field) const {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return whole ? HoldsWhole(field, name) : BeginsWith(field, name);
  });
}

NameFilters MakeNameFilters(const RunSettings& settings, std::string_view sysopName) {
  NameFilters filters;
  std::string sysop = UpperAscii(sysopName);
  // A -FT filter wins, and from and to stay unset even when -F or -T was given.
  if (!settings.fromOrToFilter.empty()) {
    filters.form = NameFilters::Form::kFromOrTo;
    filters.fromOrTo = FilterOf(settings.fromOrToFilter, settings.fromOrToIsUserName, sysop);
    return filters;
  }
  filters.from = FilterOf(settings.fromFilter, settings.fromIsUserName, sysop);
  filters.to = FilterOf(settings.toFilter, settings.toIsUserName, sysop);
  // The form records which of the two filters are set; with neither set it stays kNone.
  if (filters.from.set() && filters.to.set()) {
    filters.form = NameFilters::Form::kFromAndTo;
  } else if (filters.from.set()) {
    filters.form = NameFilters::Form::kFrom;
  } else if (filters.to.set()) {
    filters.form = NameFilters::Form::kTo;
  }
  return filters;
}

bool MatchesNameFilters(const NameFilters& filters, const IndexRecord& record) {
  std::string_view from = record.fromName.View();
  std::string_view to = record.toName.View();
  if (filters.form == NameFilters::Form::kFromOrTo) {
    return filters.fromOrTo.Matches(from) || filters.fromOrTo.Matches(to);
  }
  if (filters.from.set() && !filters.from.Matches(from)) return false;
  if (filters.to.set() && !filters.to.Matches(to)) return false;
  // Unset filters impose nothing, so with form kNone every record passes.
  return true;
}

int64_t FindFirstDatedRecord(File& index, int32_t day) {
  // The day as the index stores it: two bytes.
  auto stored = EncodeWord16(day);
  int32_t target = DecodeWord16(stored.data());
  std::array<uint8_t, kRecordsPerRead * IndexRecord::kEncodedLength> buffer;
  int64_t first_record = 1;
  for (;;) {
    const Result<int64_t> read = index.ReadAt(
        (first_record - 1) * int64_t{IndexRecord::kEncodedLength}, buffer.data(), buffer.size());
    // A read error and the end of the file both give 0; no error is reported.
    if (!read || *read <= 0) return 0;
    const int64_t got = *read;
    // Trailing bytes too few for a record are never decoded.
    size_t records = static_cast<size_t>(got) / IndexRecord::kEncodedLength;
    for (size_t i = 0; i < records; ++i) {
      auto record = IndexRecord::DecodeFrom(buffer.data() + i * IndexRecord::kEncodedLength,
                                            IndexRecord::kEncodedLength);
      // This returns the first record in file order that is late enough, without assuming the days
      // are sorted.
      if (record->dateDay >= target) return first_record + static_cast<int64_t>(i);
    }
    // A short read means this was the last part of the file.
    if (static_cast<size_t>(got) < buffer.size()) return 0;
    first_record += static_cast<int64_t>(records);
  }
}

bool MatchesTextFilter(std::string_view textFilter, const HeaderLines& lines,
                       std::span<const uint8_t> body, size_t textOffset, char separator) {
  for (const std::string* line : {&lines.to, &lines.from, &lines.subject}) {
    // substr(5) skips the five-character label, so "Subj: SUBJ" does not match "SUBJ"; a line of
    // five bytes or fewer is not searched.
    if (line->size() > 5 && ContainsFoldingCase(std::string_view(*line).substr(5), textFilter)) {
      return true;
    }
  }
  // Without the separator, every occurrence lies within one line.
  if (textFilter.find(separator) != std::string_view::npos) return false;
  std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  // Clamping textOffset means an offset past the body's end searches empty text, which finds
  // nothing.
  return ContainsFoldingCase(text.substr(std::min(textOffset, text.size())), textFilter);
}

}  // namespace quill
