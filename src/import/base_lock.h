// The BBS's writer lock on a message base.
//
// A writer of a message base holds an operating-system record lock on the six
// bytes of the base header's lockField (bytes 16 to 21) while it appends;
// older versions of the BBS and other tools write the text "LOCKED" into the
// field instead, and six blanks when they are done. A base counts as locked
// by another writer when the record lock cannot be taken or the field reads
// "LOCKED". The importer waits for such a lock with a growing delay, up to
// 30 seconds in all.
//
// A BBS running under an emulator sees the host's record locks only where the
// emulator passes them on to the host; "LOCKED" in the field is honoured
// either way.
#ifndef QUILLPCB_IMPORT_BASE_LOCK_H_
#define QUILLPCB_IMPORT_BASE_LOCK_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "msgbase/message_base_header.h"
#include "platform/host.h"
#include "platform/status.h"

namespace quill {

inline constexpr int64_t kLockFieldOffset = 16;
inline constexpr int64_t kLockFieldLength = 6;
// The longest the importer waits for another writer's lock.
inline constexpr int64_t kLockWaitLimitMs = 30000;

enum class LockOutcome {
  kAcquired,
  kTimedOut,     // another writer held the base for the whole wait
  kInterrupted,  // a signal asked the run to end while waiting
  kFailed,       // the base header could not be read
};

// The first bytes of a message base as read under the lock: the whole header
// block, or fewer bytes for a base shorter than one block.
struct BaseHeaderBytes {
  std::array<uint8_t, 128> bytes{};  // zero beyond `length`
  int64_t length = 0;
  Status failure;  // after kFailed: the failure of the read
};

// Told when a wait for another writer's lock begins (true) and when it ends
// (false), whatever its outcome; not called when the lock is taken at once.
using LockWaitNotice = std::function<void(bool waiting)>;

// Takes the lock on `base`, waiting (host.clock) while another writer holds
// it, and reads the header block under it. On kAcquired the caller holds the
// record lock and releases it with ReleaseBaseLock; on every other outcome
// nothing is held.
LockOutcome AcquireBaseLock(Host& host, File& base, BaseHeaderBytes* header,
                            const LockWaitNotice& notice = {});

void ReleaseBaseLock(File& base);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_BASE_LOCK_H_
