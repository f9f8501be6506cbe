// Number lists (-C, -M): the input's parts are the list text and the element
// count of the selection mask (two bytes, little-endian, any sign). The mask
// must have exactly the count's characters, all "0" or "1"; the written
// numbers must stay within the message number range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bbs/number_list.h"
#include "msgbase/little_endian.h"
#include "support/fuzz_input.h"

namespace {

// An open binary file that keeps nothing but checks every number written. It
// holds 1 MB: a longer list meets a full disk, which stops the writing and
// keeps each input fast.
class NumberSink : public quill::File {
 public:
  int64_t ReadAt(int64_t, void*, size_t) override { return 0; }
  bool WriteAt(int64_t, const void* data, size_t n) override { return Append(data, n); }
  bool Append(const void* data, size_t n) override {
    if (n % 4 != 0) std::abort();
    if (length_ + static_cast<int64_t>(n) > kCapacity) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; i += 4) {
      int32_t number = quill::DecodeInt32(bytes + i);
      if (number < 0 || number > quill::kMaxExactMbfInteger) std::abort();
    }
    length_ += static_cast<int64_t>(n);
    return true;
  }
  int64_t Length() override { return length_; }
  bool Truncate(int64_t length) override {
    length_ = length;
    return true;
  }
  bool Sync() override { return true; }
  bool TryLockRange(int64_t, int64_t) override { return true; }
  void UnlockRange(int64_t, int64_t) override {}

 private:
  static constexpr int64_t kCapacity = 1 << 20;
  int64_t length_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts = quill::fuzzing::SplitFuzzInput(data, size, 2);
  const auto count = static_cast<int16_t>(quill::fuzzing::NumberFromPart(parts[1], 65536));
  std::string mask = quill::ParseNumberList(parts[0], count);
  if (mask.size() != static_cast<size_t>(count < 0 ? 0 : count)) std::abort();
  if (mask.find_first_not_of("01") != std::string::npos) std::abort();
  NumberSink sink;
  quill::WriteNumberList(parts[0], sink);
  return 0;
}
