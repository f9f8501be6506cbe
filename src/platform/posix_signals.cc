/*
 * For one PosixSignals' lifetime, SIGINT, SIGTERM and SIGHUP set a shared flag and SIGPIPE and
 * SIGXFSZ are ignored. Each earlier action is saved by index so the destructor can restore it.
 */
#include "platform/posix_signals.h"

namespace quill {
namespace {

volatile sig_atomic_t g_interrupt_requested = 0;

// Only stores the flag; sa_flags has no SA_RESTART, so interrupted calls fail with EINTR.
extern "C" void RequestInterrupt(int) { g_interrupt_requested = 1; }

}  // namespace

PosixSignals::PosixSignals() {
  g_interrupt_requested = 0;
  struct sigaction request {};
  request.sa_handler = RequestInterrupt;
  sigemptyset(&request.sa_mask);
  for (size_t i = 0; i < std::size(kCaught); ++i) {
    sigaction(kCaught[i], &request, &previous_[i]);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (size_t i = 0; i < std::size(kIgnored); ++i) {
    sigaction(kIgnored[i], &ignore, &previous_ignored_[i]);
  }
}

PosixSignals::~PosixSignals() {
  // Cleared so InterruptSignalPending reads false once no instance is in place.
  g_interrupt_requested = 0;
  for (size_t i = 0; i < std::size(kCaught); ++i) sigaction(kCaught[i], &previous_[i], nullptr);
  for (size_t i = 0; i < std::size(kIgnored); ++i) {
    sigaction(kIgnored[i], &previous_ignored_[i], nullptr);
  }
}

void PosixSignals::HoldUntilExit() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kCaught) sigaddset(&held, signal_number);
  // Blocked signals stay pending rather than being handled, so they outlast the destructor's
  // restore.
  sigprocmask(SIG_BLOCK, &held, nullptr);
}

bool PosixSignals::InterruptRequested() { return g_interrupt_requested != 0; }

bool InterruptSignalPending() { return g_interrupt_requested != 0; }

}  // namespace quill
