// Moving the exporting user's last-message-read pointer of a conference
// after its messages have been exported (-SET).
#ifndef QUILLPCB_EXPORT_READ_POINTER_H_
#define QUILLPCB_EXPORT_READ_POINTER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "run/run_context.h"

namespace quill {

// The pointer value that `setPointers` asks for ("SET", "#", "L" or "L#"), or
// nullopt when the pointer stays as it is; never above `highMessageNumber`.
// `highestExported` is -1 when no message of the conference was written.
std::optional<int32_t> NewReadPointer(std::string_view setPointers, int32_t highMessageNumber,
                                      int32_t highestExported);

// Writes the pointer of user `userRecordNumber` for `conference` when the
// run's -SET asks for one, after the conference's messages are exported. The
// pointer is set even when it moves back. A pointer that cannot be written is
// logged, unless its reason is `problemLogged`, the reason last logged, which
// it then becomes.
void UpdateReadPointer(Run& run, int32_t userRecordNumber, int32_t conference,
                       int32_t conferenceCount, int32_t highMessageNumber, int32_t highestExported,
                       std::string& problemLogged);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_READ_POINTER_H_
