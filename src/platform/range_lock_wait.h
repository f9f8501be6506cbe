// Waiting for an operating-system record lock on a byte range of a file that
// another process may hold: the lock is tried again with a growing delay,
// until it is taken, the time allowed has passed or a signal asks the run to
// end.
#ifndef QUILLPCB_PLATFORM_RANGE_LOCK_WAIT_H_
#define QUILLPCB_PLATFORM_RANGE_LOCK_WAIT_H_

#include <cstdint>

#include "platform/host.h"

namespace quill {

enum class RangeLockOutcome {
  kAcquired,     // the caller holds the lock and releases it with File::UnlockRange
  kTimedOut,     // another process held the range for the whole time allowed
  kInterrupted,  // a signal asked the run to end while waiting
};

// Takes a write lock on `length` bytes at `offset` of `file`, waiting on
// host.clock up to `limitMs` milliseconds in all.
RangeLockOutcome WaitForRangeLock(Host& host, File& file, int64_t offset, int64_t length,
                                  int64_t limitMs);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_RANGE_LOCK_WAIT_H_
