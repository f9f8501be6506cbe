// Moving the exporting user's last-message-read pointer of a conference
// after its messages have been exported (-SET).
#ifndef QUILLPCB_EXPORT_READ_POINTER_H_
#define QUILLPCB_EXPORT_READ_POINTER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bbs/users.h"
#include "run/run_context.h"

namespace quill {

// The pointer value that `setPointers` asks for ("SET", "#", "L" or "L#"), or
// nullopt when the pointer stays as it is; never above `highMessageNumber`.
// `highestExported` is -1 when no message of the conference was written.
std::optional<int32_t> NewReadPointer(std::string_view setPointers, int32_t highMessageNumber,
                                      int32_t highestExported);

// Writes the pointer of `user` for `conference` when the run's -SET asks for
// one, after the conference's messages are exported. The pointer is set even
// when it moves back, and never above the highest message number that the
// base at `basePath` holds as the pointer is written: a BBS that renumbered
// the base meanwhile has lowered it. A pointer that cannot be written is
// logged, unless its reason is `problemLogged`, the reason last logged, which
// it then becomes; a signal that ended the wait for the user's record lock
// ends the run as aborted. Returns the pointer written; nullopt when none
// was.
std::optional<int32_t> UpdateReadPointer(Run& run, const UserRef& user, int32_t conference,
                                         int32_t conferenceCount, const std::string& basePath,
                                         int32_t highMessageNumber, int32_t highestExported,
                                         std::string& problemLogged);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_READ_POINTER_H_
