/*
 * Checks that SleepMs(30) lets at least 30 ms pass on the monotonic clock.
 */
#include "platform/system_clock.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(SystemClockTest, SleepingAdvancesTheMonotonicTime) {
  SystemClock clock;
  int64_t before = clock.MonotonicMs();
  clock.SleepMs(30);
  EXPECT_GE(clock.MonotonicMs() - before, 30);
}

}  // namespace
}  // namespace quill
