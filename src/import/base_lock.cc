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

LockOutcome AcquireBaseLock(Host& host, File& base, BaseHeaderBytes* header) {
  const int64_t start = host.clock.MonotonicMs();
  int64_t delay = kFirstDelayMs;
  while (true) {
    if (base.TryLockRange(kLockFieldOffset, kLockFieldLength)) {
      header->bytes.fill(0);
      header->length = base.ReadAt(0, header->bytes.data(), header->bytes.size());
      if (header->length < 0) {
        ReleaseBaseLock(base);
        return LockOutcome::kFailed;
      }
      if (!FieldReadsLocked(*header)) return LockOutcome::kAcquired;
      ReleaseBaseLock(base);
    }
    if (host.signals.InterruptRequested()) return LockOutcome::kInterrupted;
    int64_t waited = host.clock.MonotonicMs() - start;
    if (waited >= kLockWaitLimitMs) return LockOutcome::kTimedOut;
    host.clock.SleepMs(static_cast<int>(std::min(delay, kLockWaitLimitMs - waited)));
    delay = std::min(delay * 2, kLongestDelayMs);
  }
}

void ReleaseBaseLock(File& base) { base.UnlockRange(kLockFieldOffset, kLockFieldLength); }

}  // namespace quill
