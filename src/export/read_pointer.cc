/*
 * Turns the run's -SET setting into a new last-read pointer for one conference and writes it for
 * the exporting user. NewReadPointer only computes the value from its arguments. UpdateReadPointer
 * feeds it the run's settings and keeps the last logged failure reason in a string the caller owns
 * across conferences.
 */
#include "export/read_pointer.h"

#include <algorithm>

#include "bbs/reading_state.h"
#include "platform/decimal.h"
#include "run/error_log.h"

namespace quill {

std::optional<int32_t> NewReadPointer(std::string_view setPointers, int32_t highMessageNumber,
                                      int32_t highestExported) {
  if (setPointers.empty()) return std::nullopt;
  char first = setPointers.front();
  if (setPointers == "SET" || first == '-') {
    if (highestExported == -1) return std::nullopt;
    return highestExported;
  }
  if (first >= '0' && first <= '9') {
    // A number is used as given but capped at the high message: "100" with high 80 gives 80, and
    // "7.5" gives 8.
    return std::min(RoundToInt32(ReadDecimal(setPointers)), highMessageNumber);
  }
  if (first == 'L') {
    // A count of 0 or below would put the pointer past the highest message,
    // where the user's next message would never be new.
    int64_t count = setPointers.size() == 1 ? 1 : RoundToInt32(ReadDecimal(setPointers.substr(1)));
    // "L10" with high 80 gives 80 - 10 + 1 = 71. The 64-bit arithmetic keeps a count such as
    // -2147483648 from overflowing.
    const int64_t value = std::min<int64_t>(int64_t{highMessageNumber} - count + 1, highMessageNumber);
    // A count larger than the high message, such as L500 of 80, clamps to 0.
    return static_cast<int32_t>(std::max<int64_t>(value, 0));
  }
  return std::nullopt;
}

void UpdateReadPointer(Run& run, int32_t userRecordNumber, int32_t conference,
                       int32_t conferenceCount, int32_t highMessageNumber, int32_t highestExported,
                       std::string& problemLogged) {
  std::optional<int32_t> pointer =
      NewReadPointer(run.settings.setPointers, highMessageNumber, highestExported);
  if (!pointer) return;
  const Status written =
      WriteLastRead(run.host, run.config, userRecordNumber, conferenceCount, conference, *pointer);
  // A failure with the same reason as the one already logged is dropped, so one repeated failure
  // across conferences logs once.
  if (written.ok() || written.message() == problemLogged) return;
  LogError(run, "Last message read pointer of " + run.settings.userName + " for conference " +
                    std::to_string(conference) + " not set: " + written.message() + ".");
  problemLogged = written.message();
}

}  // namespace quill
