// Ctrl-C, SIGTERM and SIGHUP as a cancel request that the program polls.
#ifndef QUILLPCB_PLATFORM_POSIX_SIGNALS_H_
#define QUILLPCB_PLATFORM_POSIX_SIGNALS_H_

#include <signal.h>

#include <iterator>

#include "platform/keyboard.h"

namespace quill {

// From construction to destruction SIGINT, SIGTERM and SIGHUP only set a flag,
// so that a run stops between its steps and never in the middle of writing a
// message. The handlers do not restart the call they interrupt: an open or a
// write that waits on a FIFO, a pipe whose reader stopped reading, or a
// device returns, and the file calls (posix_file.h) end it when the flag is
// set. SIGPIPE is ignored in that time: a closed output pipe must not end an
// import half-way (the console then drops its output). So is SIGXFSZ: a
// file grown to the host's file-size limit (ulimit -f) fails its write with
// EFBIG, which the run handles as a full disk, instead of ending the process
// in the middle of a message. The handlers that were there before come back
// on destruction. One instance at a time.
class PosixSignals : public Signals {
 public:
  PosixSignals();
  ~PosixSignals() override;
  PosixSignals(const PosixSignals&) = delete;
  PosixSignals& operator=(const PosixSignals&) = delete;

  bool InterruptRequested() override;

  // Called once the run is complete and its exit status known: from here to
  // the end of the process SIGINT, SIGTERM and SIGHUP stay blocked. One that
  // arrives as the program is ending is then dropped with the process instead
  // of ending it by its default action once the handlers above are gone, so
  // the program ends with the status of its completed run.
  void HoldUntilExit();

 private:
  static constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};

  static constexpr int kIgnored[] = {SIGPIPE, SIGXFSZ};

  struct sigaction previous_[std::size(kCaught)];
  struct sigaction previous_ignored_[std::size(kIgnored)];
};

// True once SIGINT, SIGTERM or SIGHUP has asked the run to end (while a
// PosixSignals is in place); false without one.
bool InterruptSignalPending();

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_POSIX_SIGNALS_H_
