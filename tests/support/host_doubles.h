// Doubles of the host's clock, environment, shell, keyboard and signals, for
// tests and fuzzers: each is set by the test and records what it was asked.
#ifndef QUILLPCB_TESTS_SUPPORT_HOST_DOUBLES_H_
#define QUILLPCB_TESTS_SUPPORT_HOST_DOUBLES_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/shell.h"

namespace quill {

class FakeClock : public Clock {
 public:
  DateTime now{2026, 12, 12, 18, 30, 5};
  int64_t epoch_seconds = 1797100205;  // 2026-12-12 18:30:05 UTC
  int64_t monotonic_ms = 0;
  int64_t slept_ms = 0;  // total of all SleepMs calls
  std::function<void()> on_sleep;  // called at each SleepMs, if set

  DateTime Now() override { return now; }
  int64_t EpochSeconds() override { return epoch_seconds; }
  int64_t MonotonicMs() override { return monotonic_ms; }
  // Waiting advances the monotonic time instead of the test's.
  void SleepMs(int milliseconds) override {
    monotonic_ms += milliseconds;
    slept_ms += milliseconds;
    if (on_sleep) on_sleep();
  }
};

class FakeEnvironment : public Environment {
 public:
  std::map<std::string, std::string> variables;

  std::optional<std::string> Get(const std::string& name) override {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
};

class RecordingShell : public Shell {
 public:
  std::vector<std::string> commands;
  int exit_status = 0;

  int Run(const std::string& command_line) override {
    commands.push_back(command_line);
    return exit_status;
  }
};

// Esc is reported on the poll whose number (1-based, counted from
// StartWatching) is `esc_on_poll`; 0 never.
class ScriptedKeyboard : public Keyboard {
 public:
  int esc_on_poll = 0;
  int polls = 0;
  bool watching = false;
  int start_calls = 0;
  // Called on every poll, before the answer is decided.
  std::function<void(int poll)> on_poll;

  void StartWatching() override {
    watching = true;
    ++start_calls;
  }
  void StopWatching() override { watching = false; }
  bool EscPressed() override {
    ++polls;
    if (on_poll) on_poll(polls);
    return esc_on_poll != 0 && polls >= esc_on_poll;
  }
};

class FakeSignals : public Signals {
 public:
  bool interrupted = false;
  bool InterruptRequested() override { return interrupted; }
};

}  // namespace quill

#endif  // QUILLPCB_TESTS_SUPPORT_HOST_DOUBLES_H_
