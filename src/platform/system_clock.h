// The host's clock: local time, a monotonic millisecond count, and sleeping.
#ifndef QUILLPCB_PLATFORM_SYSTEM_CLOCK_H_
#define QUILLPCB_PLATFORM_SYSTEM_CLOCK_H_

#include "platform/clock.h"

namespace quill {

class SystemClock : public Clock {
 public:
  DateTime Now() override;
  int64_t EpochSeconds() override;
  int64_t MonotonicMs() override;
  // Sleeps the whole time, even when a signal interrupts the wait.
  void SleepMs(int milliseconds) override;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_SYSTEM_CLOCK_H_
