/*
 * Reads the host clock: local time, epoch seconds, monotonic milliseconds, and a sleep that
 * resumes after signals unless one asks the run to end.
 */
#include "platform/system_clock.h"

#include <cerrno>
#include <ctime>

#include "platform/posix_signals.h"

namespace quill {

DateTime SystemClock::Now() {
  time_t now = ::time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

int64_t SystemClock::EpochSeconds() { return static_cast<int64_t>(::time(nullptr)); }

int64_t SystemClock::MonotonicMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Example: 5 s and 250,000,000 ns give 5250 ms; nanoseconds are truncated.
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SystemClock::SleepMs(int milliseconds) {
  if (milliseconds <= 0) return;
  struct timespec remaining;
  remaining.tv_sec = milliseconds / 1000;
  // nanosleep writes the unslept time back into remaining, so each retry sleeps only what is left.
  remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // A signal that asks the run to end cuts the sleep short.
  while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR && !InterruptSignalPending()) {
  }
}

}  // namespace quill
