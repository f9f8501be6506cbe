/*
 * Takes a message base's writer lock by polling a record lock on the header's lock field and
 * reading the header under it. Between tries it sleeps with doubling delays until the field is
 * free of the "LOCKED" text, the wait limit passes or a signal arrives. The caller's notice hears
 * once when waiting begins and once when it ends.
 */
#include "import/base_lock.h"

#include <algorithm>
#include <cstring>

namespace quill {
namespace {

constexpr int64_t kFirstDelayMs = 50;
constexpr int64_t kLongestDelayMs = 2000;

bool FieldReadsLocked(const BaseHeaderBytes& header) {
  return header.length >= kLockFieldOffset + kLockFieldLength &&
         std::memcmp(header.bytes.data() + kLockFieldOffset, kLockedText.data(),
                     kLockedText.size()) == 0;
}

}  // namespace

LockOutcome AcquireBaseLock(Host& host, File& base, BaseHeaderBytes* header,
                            const LockWaitNotice& notice) {
  bool waited_once = false;
  // Whatever the outcome, the one told of a wait is told of its end.
  auto ended = [&](LockOutcome outcome) {
    if (waited_once && notice) notice(false);
    return outcome;
  };
  const int64_t start = host.clock.MonotonicMs();
  int64_t delay = kFirstDelayMs;
  while (true) {
    if (base.TryLockRange(kLockFieldOffset, kLockFieldLength)) {
      header->bytes.fill(0);
      const Result<int64_t> got = base.ReadAt(0, header->bytes.data(), header->bytes.size());
      if (!got) {
        header->failure = got.status();
        ReleaseBaseLock(base);
        return ended(LockOutcome::kFailed);
      }
      header->length = *got;
      // A field reading "LOCKED" means an older writer holds the base, so the record lock is
      // dropped and the loop waits as if it had not been taken.
      if (!FieldReadsLocked(*header)) return ended(LockOutcome::kAcquired);
      ReleaseBaseLock(base);
    }
    if (host.signals.InterruptRequested()) return ended(LockOutcome::kInterrupted);
    int64_t waited = host.clock.MonotonicMs() - start;
    if (waited >= kLockWaitLimitMs) return ended(LockOutcome::kTimedOut);
    if (!waited_once && notice) notice(true);
    waited_once = true;
    // Delays run 50, 100, 200 and so on up to 2000 ms each, and the last sleep is cut to what
    // remains of the 30000 ms limit.
    host.clock.SleepMs(static_cast<int>(std::min(delay, kLockWaitLimitMs - waited)));
    delay = std::min(delay * 2, kLongestDelayMs);
  }
}

void ReleaseBaseLock(File& base) { base.UnlockRange(kLockFieldOffset, kLockFieldLength); }

}  // namespace quill
