/*
 * Decides whether a text being imported was already posted to the message base, and which message
 * begins that earlier posting. Each composed part is passed in order to Offer, then Finish is
 * called once: the first Offer scans the highest-numbered messages for ones holding the first
 * part, each later Offer keeps only candidates whose following message holds the next part, and
 * Finish drops candidates whose text goes on further before returning the latest remaining start.
 * Every check reopens the base and its index and compares names, subject, reference, extended
 * headers, block count and padded text.
 */
#include "import/posted_before.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "import/message_appender.h"
#include "import/part_header.h"
#include "msgbase/block_count.h"
#include "msgbase/extended_header.h"
#include "msgbase/index_record.h"
#include "msgbase/mbf_single.h"
#include "msgbase/message_base_header.h"
#include "msgbase/message_header.h"

namespace quill {
namespace {

constexpr int64_t kRecordLength = IndexRecord::kEncodedLength;

// The base and its index, opened for one look at them, with the base's
// number range.
struct OpenBase {
  std::unique_ptr<File> base;
  std::unique_ptr<File> index;
  int32_t low = 0;
  int32_t high = 0;

  std::optional<IndexRecord> Record(int32_t number) const {
    // Numbers outside the base's range have no record, so a candidate stepping past high simply
    // stops matching.
    if (number < low || number > high) return std::nullopt;
    uint8_t bytes[IndexRecord::kEncodedLength];
    // Records run one per number from low: with low 5, number 8 is the fourth record, at offset 3
    // * kRecordLength.
    const int64_t offset = (int64_t{number} - low) * kRecordLength;
    if (!ReadWhole(*index, offset, bytes, sizeof bytes)) return std::nullopt;
    return IndexRecord::DecodeFrom(bytes, sizeof bytes);
  }
};

// The base at `basePath` with messages, or nullopt.
std::optional<OpenBase> OpenMessageBase(FileSystem& files, const std::string& basePath) {
  OpenBase opened;
  Result<std::unique_ptr<File>> base = files.Open(basePath, OpenMode::kRead);
  Result<std::unique_ptr<File>> index = files.Open(IndexPath(basePath), OpenMode::kRead);
  // Both files must open; either failing leaves nothing to search.
  if (!base || !index) return std::nullopt;
  opened.base = std::move(*base);
  opened.index = std::move(*index);
  uint8_t bytes[MessageBaseHeader::kEncodedLength];
  if (!ReadWhole(*opened.base, 0, bytes, sizeof bytes)) {
    return std::nullopt;
  }
  const MessageBaseHeader header = *MessageBaseHeader::DecodeFrom(bytes, sizeof bytes);
  opened.low = header.LowMessageNumber();
  opened.high = header.HighMessageNumber();
  // A low number of 0 or less, or a high below low, means the base holds no messages.
  if (opened.low <= 0 || opened.high < opened.low) return std::nullopt;
  return opened;
}

// The names as the index record of a part holds them.
bool NamesMatch(const IndexRecord& record, const MessageValues& values) {
  // Setting the names through an IndexRecord gives them the record's own cut and padding, so a
  // long To name compares equal to its stored form.
  IndexRecord expected;
  expected.toName.Set(values.toName);
  expected.fromName.Set(values.fromName);
  return record.toName == expected.toName && record.fromName == expected.fromName;
}

// The extended headers at the start of `body` are `expected`, and no more;
// an ATTACH header is compared on the length of `attachPrefix` only.
bool ExtendedHeadersMatch(const std::string& body, const std::vector<ExtendedHeader>& expected,
                          std::string_view attachPrefix) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
  size_t at = 0;
  // Stored headers sit back to back, one kEncodedLength apart, and must appear in the order
  // BuildPartExtendedHeaders gives.
  for (const ExtendedHeader& wanted : expected) {
    std::optional<ExtendedHeader> stored =
        at < body.size() ? ExtendedHeader::DecodeFrom(bytes + at, body.size() - at) : std::nullopt;
    if (!stored || stored->function != wanted.function) return false;
    // Only the first attachPrefix.size() bytes of a stored ATTACH description must match; the
    // bytes after them are not compared.
    if (wanted.function.View().starts_with(kExtendedAttach)) {
      if (!stored->description.View().starts_with(attachPrefix)) return false;
    } else if (stored->description != wanted.description) {
      return false;
    }
    at += ExtendedHeader::kEncodedLength;
  }
  // One more header after the expected ones means the stored part carries a header this import
  // would not write, so it does not match.
  return !StartsExtendedHeader(bytes, body.size(), at);
}

}  // namespace

PostedBeforeSearch::PostedBeforeSearch(FileSystem& files, std::string basePath,
                                       const MessageValues& values, std::string attachPrefix,
                                       char separator)
    : files_(files),
      basePath_(std::move(basePath)),
      values_(values),
      attachPrefix_(std::move(attachPrefix)),
      separator_(separator) {}

bool PostedBeforeSearch::Holds(int32_t number, int16_t partNumber, const std::string* text,
                               int32_t first) {
  std::optional<OpenBase> opened = OpenMessageBase(files_, basePath_);
  if (!opened) return false;
  std::optional<IndexRecord> record = opened->Record(number);
  // A missing record or a headerOffset of 0 or less rules the number out before the base is read.
  if (!record || record->headerOffset <= 0 || !NamesMatch(*record, values_)) return false;
  uint8_t headerBytes[MessageHeader::kEncodedLength];
  if (!ReadWhole(*opened->base, record->headerOffset, headerBytes, sizeof headerBytes)) {
    return false;
  }
  const MessageHeader header = *MessageHeader::DecodeFrom(headerBytes, sizeof headerBytes);
  MessageHeader expected;
  expected.toName.Set(values_.toName);
  expected.fromName.Set(values_.fromName);
  expected.subject.Set(PartSubject(values_.subject, partNumber));
  // Only an active message can match; names and the part subject are compared in their stored, cut
  // form.
  if (header.activeFlag != kActiveFlag || header.toName != expected.toName ||
      header.fromName != expected.fromName || header.subject != expected.subject) {
    return false;
  }
  // Parts 2 and later must point back to the same first part; parts 0 and 1 carry no reference to
  // check.
  if (partNumber > 1 && DecodeMbfInteger(header.referenceNumber.data()) != first) return false;
  // Without text only the header is checked, which is all Finish needs.
  if (text == nullptr) return true;

  const std::vector<ExtendedHeader> extended =
      BuildPartExtendedHeaders(values_, partNumber, attachPrefix_, separator_);
  // The stored block count must equal what these headers and this text would take, which rules out
  // texts of most other lengths before the body is read.
  std::optional<MessageBlocks> blocks = ComputeMessageBlocks(extended.size(), text->size());
  if (!blocks || blocks->blockCount != header.blockCount) return false;
  // The body starts one kBlockLength after the header and fills the remaining blockCount - 1
  // blocks, read in one piece.
  std::string body((header.blockCount - 1) * kBlockLength, '\0');
  if (!ReadWhole(*opened->base, record->headerOffset + static_cast<int64_t>(kBlockLength),
                 body.data(), body.size())) {
    return false;
  }
  if (!ExtendedHeadersMatch(body, extended, attachPrefix_)) return false;
  // The text, then the spaces that pad it to the block boundary.
  const std::string_view stored =
      std::string_view(body).substr(extended.size() * ExtendedHeader::kEncodedLength);
  // A text "AB" matches a stored "AB" followed only by spaces, but not "ABC" followed by spaces.
  return stored.starts_with(*text) &&
         stored.find_first_not_of(' ', text->size()) == std::string_view::npos;
}

bool PostedBeforeSearch::Offer(int16_t partNumber, const std::string& text) {
  // offered_ is set even when the first scan fails or finds nothing, so later Offers act as
  // continuations and keep returning false.
  const bool firstPart = !offered_;
  offered_ = true;
  lastPart_ = partNumber;
  if (firstPart) {
    std::optional<OpenBase> opened = OpenMessageBase(files_, basePath_);
    if (!opened) return false;
    // Only the last kPostedBeforeWindow numbers are scanned, starting at low when the base holds
    // fewer.
    const int32_t from = std::max(opened->low, opened->high - kPostedBeforeWindow + 1);
    for (int32_t number = from; number <= opened->high; ++number) {
      // The names in the index sort out most messages without reading them.
      std::optional<IndexRecord> record = opened->Record(number);
      if (!record || record->headerOffset <= 0 || !NamesMatch(*record, values_)) continue;
      // The part found is its own first, so `first` is number, and the text's next part must be
      // message number + 1.
      if (Holds(number, partNumber, &text, number)) candidates_.push_back({number, number + 1});
    }
    return !candidates_.empty();
  }
  // A candidate survives only if its next message holds this part and refers back to its first; a
  // survivor then expects the following part one number later.
  std::erase_if(candidates_, [&](Candidate& candidate) {
    if (!Holds(candidate.next, partNumber, &text, candidate.first)) return true;
    ++candidate.next;
    return false;
  });
  return !candidates_.empty();
}

std::optional<int32_t> PostedBeforeSearch::Finish() {
  // The message after the last part must not continue the text posted
  // before: that text is longer than this one.
  if (lastPart_ > 0) {
    // For a split text of 3 parts, a candidate whose message after part 3 is part 4 of the same
    // text is dropped: that posting is longer.
    const auto nextPart = static_cast<int16_t>(lastPart_ + 1);
    std::erase_if(candidates_, [&](const Candidate& candidate) {
      return Holds(candidate.next, nextPart, nullptr, candidate.first);
    });
  }
  // No Offer, an unopenable base or no surviving candidate all end here.
  if (candidates_.empty()) return std::nullopt;
  // Candidates were added in ascending number order and erasing keeps it, so back() is the latest
  // posting of the text.
  return candidates_.back().first;
}

}  // namespace quill
