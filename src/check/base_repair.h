// quillpcb-check's one writing mode: mends what a writer stopped midway (a
// killed import, a crashed BBS) leaves in a message base, and nothing else.
//
// Under the BBS's lock (the record lock on the base header's lock field,
// taken without waiting) it
// - clears a lock field that reads "LOCKED" (writes six blanks) when no
//   process holds the record lock and the base has not changed for at least
//   a minute: an old writer under an emulator may lock by the text alone,
//   and one at work changes the base;
// - cuts what an interrupted append left behind the last counted message
//   and index record (base_survey.h).
// A base held by another process, a "LOCKED" field younger than a minute and
// a base that disagrees with its index (a header whose numbers read 0 over
// messages or beside index records among them) are left alone, every byte. Every change and every
// thing left alone is one line of the report.
#ifndef QUILLPCB_CHECK_BASE_REPAIR_H_
#define QUILLPCB_CHECK_BASE_REPAIR_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace quill {

// How long a "LOCKED" field must have stood, the base unchanged, before it is
// cleared.
inline constexpr int64_t kStaleLockSeconds = 60;

// Repairs the base at `messageBasePath` and its index. `report` receives one
// line per change or thing left alone, without line break. Returns the
// number of changes made.
int64_t RepairMessageBase(FileSystem& files, Clock& clock, std::string_view messageBasePath,
                          const std::function<void(const std::string&)>& report);

}  // namespace quill

#endif  // QUILLPCB_CHECK_BASE_REPAIR_H_
