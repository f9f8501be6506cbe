#include "export/read_pointer.h"

#include <algorithm>

#include "bbs/conference.h"
#include "bbs/reading_state.h"
#include "platform/decimal.h"
#include "run/abort.h"
#include "run/error_log.h"
#include "run/problem_report.h"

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
    return std::min(RoundToInt32(ReadDecimal(setPointers)), highMessageNumber);
  }
  if (first == 'L') {
    // A count of 0 or below would put the pointer past the highest message,
    // where the user's next message would never be new.
    int64_t count = setPointers.size() == 1 ? 1 : RoundToInt32(ReadDecimal(setPointers.substr(1)));
    const int64_t value = std::min<int64_t>(int64_t{highMessageNumber} - count + 1, highMessageNumber);
    return static_cast<int32_t>(std::max<int64_t>(value, 0));
  }
  return std::nullopt;
}

std::optional<int32_t> UpdateReadPointer(Run& run, const UserRef& user, int32_t conference,
                                         int32_t conferenceCount, const std::string& basePath,
                                         int32_t highMessageNumber, int32_t highestExported,
                                         std::string& problemLogged) {
  std::optional<int32_t> pointer =
      NewReadPointer(run.settings.setPointers, highMessageNumber, highestExported);
  if (!pointer) return std::nullopt;
  // The highest number as the base holds it now: a pointer above it would
  // hide the next messages numbered up to it.
  Status written;
  Result<std::unique_ptr<File>> base = run.host.files.Open(basePath, OpenMode::kRead);
  Result<MessageNumberRange> now =
      base ? ReadMessageRange(**base) : Result<MessageNumberRange>(base.status());
  if (now) {
    pointer = std::min(*pointer, std::max(now->highMessageNumber, 0));
    written = WriteLastRead(run.host, run.config, user, conferenceCount, conference, *pointer);
  } else {
    written =
        Status::Error("message base " + basePath + " could not be read for its highest number",
                      now.status().systemError(), now.status().kind());
  }
  if (written.kind() == FailureKind::kInterrupted) AbortRun(run);
  if (written.ok()) return pointer;
  if (written.message() == problemLogged) return std::nullopt;
  const std::string reason = written.systemError() != 0 || written.kind() != FailureKind::kOther
                                 ? " (" + SystemErrorText(written) + ")"
                                 : "";
  LogError(run, "Last message read pointer of " + run.settings.userName + " for conference " +
                    std::to_string(conference) + " not set: " + written.message() + reason + ".");
  problemLogged = written.message();
  return std::nullopt;
}

}  // namespace quill
