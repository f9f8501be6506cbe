#include "platform/posix_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace quill {
namespace {

volatile sig_atomic_t g_previous_calls = 0;
extern "C" void PreviousHandler(int) { g_previous_calls = g_previous_calls + 1; }

TEST(PosixSignalsTest, SignalsSetTheRequestAndTheOldHandlersComeBack) {
  g_previous_calls = 0;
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
    raise(SIGXFSZ);
    EXPECT_TRUE(InterruptSignalPending());
  }
  EXPECT_EQ(g_previous_calls, 0);
  EXPECT_FALSE(InterruptSignalPending());
  for (int signal_number : caught) raise(signal_number);
  EXPECT_EQ(g_previous_calls, 3);

  for (int i = 0; i < 3; ++i) sigaction(caught[i], &saved[i], nullptr);
}

// A signal that arrives once the run is complete, as the program ends: the
// handlers come down and the process exits, and the status stays the run's.
TEST(PosixSignalsTest, SignalAfterTheRunIsHeldUntilTheProcessHasEnded) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        PosixSignals signals;
        signals.HoldUntilExit();
      }  // the default actions are back here
      raise(signal_number);
      std::exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << signal_number << ": " << status;
  }
}

}  // namespace
}  // namespace quill
