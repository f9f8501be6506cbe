#include "bbs/number_list.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "msgbase/little_endian.h"
#include "platform/decimal.h"

namespace quill {
namespace {

constexpr size_t kWriteBufferBytes = 64 * 1024;

// The numbers from `first` to `last`; none when first > last.
struct NumberRange {
  int64_t first;
  int64_t last;
};

std::vector<std::string_view> SplitParts(std::string_view list) {
  std::vector<std::string_view> parts;
  if (list.empty()) return {list};
  size_t start = 0;
  size_t end = 1;
  bool separator_pending = list[0] == ';';
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i] == ';') {
      separator_pending = true;
    } else if (separator_pending) {
      parts.push_back(list.substr(start, end - start));
      if (parts.size() == kMaxNumberListParts) return parts;
      start = i;
      end = i + 1;
      separator_pending = false;
    } else {
      end = i + 1;
    }
  }
  parts.push_back(list.substr(start, end - start));
  return parts;
}

int64_t ReadNumber(std::string_view text) { return RoundToInt32(ReadDecimal(text)); }

NumberRange ReadPart(std::string_view part) {
  size_t dash = part.find('-');
  if (dash == std::string_view::npos) {
    int64_t number = ReadNumber(part);
    return {number, number};
  }
  return {ReadNumber(part.substr(0, dash)), ReadNumber(part.substr(dash + 1))};
}

// Appends 4-byte numbers to a file through a fixed buffer. After a failed
// write it writes nothing more.
class NumberFileWriter {
 public:
  explicit NumberFileWriter(File& file) : file_(file) {}

  void Put(int32_t number) {
    if (!ok_) return;
    EncodeInt32(number, buffer_->data() + used_);
    used_ += 4;
    if (used_ == buffer_->size()) Flush();
  }

  bool Flush() {
    if (ok_ && used_ > 0) ok_ = file_.Append(buffer_->data(), used_);
    used_ = 0;
    return ok_;
  }

  bool ok() const { return ok_; }

 private:
  File& file_;
  std::unique_ptr<std::array<uint8_t, kWriteBufferBytes>> buffer_ =
      std::make_unique<std::array<uint8_t, kWriteBufferBytes>>();
  size_t used_ = 0;
  bool ok_ = true;
};

}  // namespace

std::string ParseNumberList(std::string_view list, int16_t element_count) {
  if (element_count <= 0) return "";
  std::string mask(static_cast<size_t>(element_count), '0');
  for (std::string_view part : SplitParts(list)) {
    NumberRange range = ReadPart(part);
    int64_t first = std::max<int64_t>(range.first, 0);
    int64_t last = std::min<int64_t>(range.last, element_count - 1);
    for (int64_t k = first; k <= last; ++k) mask[static_cast<size_t>(k)] = '1';
  }
  return mask;
}

bool WriteNumberList(std::string_view list, File& file) {
  NumberFileWriter writer(file);
  int64_t left = kMaxListedNumbers;
  for (std::string_view part : SplitParts(list)) {
    NumberRange range = ReadPart(part);
    int64_t first = std::max<int64_t>(range.first, 0);
    int64_t last = std::min<int64_t>(range.last, kMaxExactMbfInteger);
    if (first > last) continue;
    last = std::min(last, first + left - 1);
    for (int64_t k = first; k <= last && writer.ok(); ++k) writer.Put(static_cast<int32_t>(k));
    left -= last - first + 1;
    if (left == 0 || !writer.ok()) break;
  }
  return writer.Flush();
}

}  // namespace quill
