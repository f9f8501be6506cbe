/*
 * Polls TryLockRange with doubling sleeps on host.clock, checking for an interrupt and the time
 * used between tries.
 */
#include "platform/range_lock_wait.h"

#include <algorithm>

namespace quill {
namespace {

constexpr int64_t kFirstDelayMs = 50;
constexpr int64_t kLongestDelayMs = 2000;

}  // namespace

RangeLockOutcome WaitForRangeLock(Host& host, File& file, int64_t offset, int64_t length,
                                  int64_t limitMs) {
  const int64_t start = host.clock.MonotonicMs();
  int64_t delay = kFirstDelayMs;
  while (!file.TryLockRange(offset, length)) {
    if (host.signals.InterruptRequested()) return RangeLockOutcome::kInterrupted;
    const int64_t waited = host.clock.MonotonicMs() - start;
    // A limit of zero or less times out after one failed try, with no sleep.
    if (waited >= limitMs) return RangeLockOutcome::kTimedOut;
    // Capped at the time left: with a 300 ms limit it sleeps 50, 100, then 150, and then times
    // out.
    host.clock.SleepMs(static_cast<int>(std::min(delay, limitMs - waited)));
    // Delays go 50, 100, 200 and so on up to 1600, then 2000 each time.
    delay = std::min(delay * 2, kLongestDelayMs);
  }
  return RangeLockOutcome::kAcquired;
}

}  // namespace quill
