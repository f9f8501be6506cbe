// Finding candidate messages of a name filter fast: the raw bytes of a
// conference's index file are searched for the filter's names in windows of
// 5000 bytes, and only the records hit are then read as records.
#ifndef QUILLPCB_EXPORT_INDEX_SCAN_H_
#define QUILLPCB_EXPORT_INDEX_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/message_filter.h"
#include "platform/file_system.h"

namespace quill {

// One scan over one index file, in the form the name filters take:
// - from-or-to: one of the names anywhere in the index bytes;
// - from-and-to: a 50-byte text, the addressee's name and then the sender's,
//   each cut or blank-padded to 25, anywhere in the index bytes (so both
//   fields equal the names in full). When a filter names the sysop, every
//   combination of the names each filter stands for is searched, so the scan
//   finds the records whose sysop-named field holds "SYSOP" or the sysop's
//   name and whose other field holds the other name;
// - from / to: a record whose sender / addressee field begins with one of the
//   names (the scan then finds exactly what the record check accepts).
// A hit counts for the record that holds its first byte.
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
  bool readFailed() const { return readFailed_; }

 private:
  int64_t FindInBytes(int64_t record);
  int64_t FindInFields(int64_t record);
  // Makes the window start at byte `position` (0-based) unless it already
  // holds that byte in the part it searches. False at the end of the file or
  // on a read error.
  bool Load(int64_t position);

  File& index_;
  const NameFilters& filters_;
  std::vector<std::string> texts_;  // the search texts of a byte scan, upper case
  size_t longest_ = 0;
  size_t windowBytes_ = kWindowBytes;
  std::vector<char> window_;  // upper-cased bytes of the index
  int64_t windowStart_ = -1;  // byte position of window_[0]; -1 before the first read
  size_t windowLength_ = 0;
  size_t searchedLength_ = 0;  // bytes from windowStart_ whose hits this window decides
  bool windowIsLast_ = false;  // the window reaches the end of the file
  bool readFailed_ = false;
};

}  // namespace quill

#endif  // QUILLPCB_EXPORT_INDEX_SCAN_H_
