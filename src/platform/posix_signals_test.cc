#include "platform/posix_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace quill {
namespace {

volatile sig_atomic_t g_previous_calls = 0;
extern "C" void PreviousHandler(int) { g_previous_calls = g_previous_calls + 1; }

TEST(PosixSignalsTest, SignalsSetTheRequestAndTheOldHandlersComeBack) {
  struct sigaction previous {};
  previous.sa_handler = PreviousHandler;
  sigemptyset(&previous.sa_mask);
  struct sigaction saved[3];
  const int caught[] = {SIGINT, SIGTERM, SIGHUP};
  for (int i = 0; i < 3; ++i) sigaction(caught[i], &previous, &saved[i]);

  for (int signal_number : caught) {
    PosixSignals signals;
    EXPECT_FALSE(signals.InterruptRequested());
    raise(signal_number);
    EXPECT_TRUE(signals.InterruptRequested()) << signal_number;
    raise(SIGPIPE);  // ignored while the run is on
  }
  EXPECT_EQ(g_previous_calls, 0);
  for (int signal_number : caught) raise(signal_number);
  EXPECT_EQ(g_previous_calls, 3);

  for (int i = 0; i < 3; ++i) sigaction(caught[i], &saved[i], nullptr);
}

}  // namespace
}  // namespace quill
