// System date and time, and waiting.
#ifndef QUILLPCB_PLATFORM_CLOCK_H_
#define QUILLPCB_PLATFORM_CLOCK_H_

#include <cstdint>

namespace quill {

// Local date and time.
struct DateTime {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  int hour = 0;  // 24-hour clock
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;

  virtual DateTime Now() = 0;
  // The current moment as seconds since 1970-01-01 00:00 UTC, to compare
  // with the times of files.
  virtual int64_t EpochSeconds() = 0;
  // Milliseconds from an arbitrary start, never going back.
  virtual int64_t MonotonicMs() = 0;
  virtual void SleepMs(int milliseconds) = 0;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_CLOCK_H_
