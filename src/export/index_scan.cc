#include "export/index_scan.h"

#include <algorithm>
#include <string_view>

#include "msgbase/fixed_text.h"
#include "platform/ascii_case.h"

namespace quill {
namespace {

constexpr int64_t kRecordLength = IndexRecord::kEncodedLength;
constexpr size_t kNameFieldLength = 25;

}  // namespace

IndexScan::IndexScan(File& index, const NameFilters& filters) : index_(index), filters_(filters) {
  switch (filters.form) {
    case NameFilters::Form::kFromOrTo:
      for (const std::string& name : filters.fromOrToNames) texts_.push_back(UpperAscii(name));
      break;
    case NameFilters::Form::kFromAndTo:
      for (const std::string& to : filters.toNames) {
        for (const std::string& from : filters.fromNames) {
          texts_.push_back(
              UpperAscii(FixedWidth(to, kNameFieldLength) + FixedWidth(from, kNameFieldLength)));
        }
      }
      break;
    default:
      // The field forms read whole records: windows of whole records.
      windowBytes_ = kWindowBytes / kRecordLength * kRecordLength;
      break;
  }
  for (const std::string& text : texts_) longest_ = std::max(longest_, text.size());
  // Consecutive windows overlap by the longest text, so a window must hold
  // more than that for the scan to move on.
  windowBytes_ = std::max(windowBytes_, 2 * longest_);
  window_.resize(windowBytes_);
}

int64_t IndexScan::FindFrom(int64_t record) {
  record = std::max<int64_t>(record, 1);
  return texts_.empty() ? FindInFields(record) : FindInBytes(record);
}

bool IndexScan::Load(int64_t position) {
  if (windowStart_ >= 0 && position >= windowStart_ &&
      position < windowStart_ + static_cast<int64_t>(searchedLength_)) {
    return true;
  }
  int64_t got = index_.ReadAt(position, window_.data(), window_.size());
  if (got < 0) readFailed_ = true;
  if (got <= 0) return false;
  windowStart_ = position;
  windowLength_ = static_cast<size_t>(got);
  windowIsLast_ = windowLength_ < window_.size();
  if (texts_.empty()) {
    searchedLength_ = windowLength_ / kRecordLength * kRecordLength;
  } else {
    for (size_t i = 0; i < windowLength_; ++i) window_[i] = UpperAsciiLetter(window_[i]);
    // A hit that starts in the overlap is taken from the next window, which
    // holds it whole, so that the earliest hit of all the texts wins.
    searchedLength_ = windowIsLast_ ? windowLength_ : windowLength_ - longest_;
  }
  return true;
}

int64_t IndexScan::FindInBytes(int64_t record) {
  int64_t position = (record - 1) * kRecordLength;
  for (;;) {
    if (!Load(position)) return 0;
    std::string_view bytes(window_.data(), windowLength_);
    auto from = static_cast<size_t>(position - windowStart_);
    size_t hit = std::string_view::npos;
    for (const std::string& text : texts_) hit = std::min(hit, bytes.find(text, from));
    if (hit < searchedLength_)
      return (windowStart_ + static_cast<int64_t>(hit)) / kRecordLength + 1;
    if (windowIsLast_) return 0;
    position = windowStart_ + static_cast<int64_t>(searchedLength_);
  }
}

int64_t IndexScan::FindInFields(int64_t record) {
  int64_t position = (record - 1) * kRecordLength;
  for (;;) {
    if (!Load(position)) return 0;
    for (auto offset = static_cast<size_t>(position - windowStart_); offset < searchedLength_;
         offset += kRecordLength) {
      auto entry = IndexRecord::DecodeFrom(reinterpret_cast<const uint8_t*>(&window_[offset]),
                                           kRecordLength);
      if (MatchesNameFilters(filters_, *entry)) {
        return (windowStart_ + static_cast<int64_t>(offset)) / kRecordLength + 1;
      }
    }
    if (windowIsLast_) return 0;
    position = windowStart_ + static_cast<int64_t>(searchedLength_);
  }
}

}  // namespace quill
