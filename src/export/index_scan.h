// Finding the messages of a name filter fast: the raw bytes of a
// conference's index file are read in windows of whole records and the name
// fields of each record checked where they lie, so that only the records hit
// are then read as records.
#ifndef QUILLPCB_EXPORT_INDEX_SCAN_H_
#define QUILLPCB_EXPORT_INDEX_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/message_filter.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace quill {

// One scan over one index file for the name filters: it hits exactly the
// records that MatchesNameFilters passes, whatever the form of the filters,
// so every way of reading a conference (forward, backward, by a range or a
// list) selects the same messages.
//
// The scan keeps the window it read last, so that a search that goes on from
// the record after a hit reads the index once, not once per hit. It lives for
// one pass over one conference.
class IndexScan {
 public:
  static constexpr size_t kWindowBytes = 5000;

  // `filters` must have a form other than kNone; `index` must outlive the scan.
  IndexScan(File& index, const NameFilters& filters);

  // The 1-based number of the first record at or after `record` that the scan
  // hits, or 0 when there is none up to the end of the file. `record` is
  // taken as 1 when below it.
  int64_t FindFrom(int64_t record);
  // True once reading the index failed: the scan then ended early.
  bool readFailed() const { return !status_.ok(); }
  // Ok, or the failure of the read that ended the scan.
  const Status& status() const { return status_; }

 private:
  // Makes the window start at byte `position` (0-based) unless it already
  // holds that byte. False at the end of the file or on a read error.
  bool Load(int64_t position);

  File& index_;
  const NameFilters& filters_;
  std::vector<char> window_;   // bytes of the index, whole records
  int64_t windowStart_ = -1;   // byte position of window_[0]; -1 before the first read
  size_t searchedLength_ = 0;  // bytes of whole records from windowStart_
  bool windowIsLast_ = false;  // the window reaches the end of the file
  Status status_;
};

}  // namespace quill

#endif  // QUILLPCB_EXPORT_INDEX_SCAN_H_
