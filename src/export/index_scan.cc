/*
 * Finds the first index record that the name filters pass, by reading the index file in windows of
 * whole records and decoding each record of a window in turn. FindFrom drives the search and calls
 * Load, which reads only when the wanted byte lies outside the window already held. A search that
 * goes on from the record after a hit therefore reuses the same bytes, and a failed read is kept
 * in status_.
 */
#include "export/index_scan.h"

#include <algorithm>

namespace quill {
namespace {

constexpr int64_t kRecordLength = IndexRecord::kEncodedLength;

}  // namespace

IndexScan::IndexScan(File& index, const NameFilters& filters)
    : index_(index), filters_(filters), window_(kWindowBytes / kRecordLength * kRecordLength) {}

int64_t IndexScan::FindFrom(int64_t record) {
  // Record numbers are 1-based and record 1 starts at byte 0, so record 3 starts at byte 2 *
  // kRecordLength.
  int64_t position = (std::max<int64_t>(record, 1) - 1) * kRecordLength;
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
    // The next window starts just past the last whole record searched.
    position = windowStart_ + static_cast<int64_t>(searchedLength_);
  }
}

bool IndexScan::Load(int64_t position) {
  if (windowStart_ >= 0 && position >= windowStart_ &&
      position < windowStart_ + static_cast<int64_t>(searchedLength_)) {
    return true;
  }
  const Result<int64_t> read = index_.ReadAt(position, window_.data(), window_.size());
  if (!read) status_ = read.status();
  if (!read || *read <= 0) return false;
  const int64_t got = *read;
  windowStart_ = position;
  windowIsLast_ = static_cast<size_t>(got) < window_.size();
  searchedLength_ = static_cast<size_t>(got) / kRecordLength * kRecordLength;
  return true;
}

}  // namespace quill
