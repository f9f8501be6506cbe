#include "platform/terminal_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/job_control.h"
#include "platform/terminal_mode.h"

namespace quill {
namespace {

// The settings of the watched terminal, for the ways out of the program that
// skip destructors: exit() and the signals that end it.
int g_watched_fd = -1;
termios g_saved_mode{};
termios g_key_mode{};
volatile sig_atomic_t g_mode_saved = 0;
// The terminal the screens are drawn on, while watching; -1 when it is none.
int g_screen_fd = -1;

// What the screen gets when the program stops: CAN ends an escape sequence
// that a failed write may have left open, and the colours go back to the
// terminal's own, so the shell's lines come out as the shell writes them.
constexpr char kScreenAtStop[] = "\x18\x1b[0m";
// Then, unless the cursor already stands there, a fresh line for the shell's
// lines (a drawing such as the bar of the status line may end inside it).
constexpr char kFreshLine[] = "\r\n";

// Signals whose default action ends the program. While watching, those still
// left at their default restore the terminal first.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGABRT,
                                  SIGFPE, SIGBUS, SIGSEGV, SIGTERM};

void RestoreSavedMode() {
  if (g_mode_saved == 0) return;
  g_mode_saved = 0;
  RestoreTerminalMode(g_watched_fd, g_saved_mode);
}

extern "C" void RestoreModeAndEnd(int signal_number) {
  RestoreSavedMode();
  // The handler was reset to the default on entry; the signal raised again is
  // delivered as soon as this handler returns, and ends the program.
  raise(signal_number);
}

// Sets `handler` for `signal_number`.
void SetHandler(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

// Sets `handler` only where the signal is still left at its default action:
// a disposition the program's caller chose stays.
void SetHandlerOverDefault(int signal_number, void (*handler)(int), int flags) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
  SetHandler(signal_number, handler, flags);
}

// Puts the default action back where `handler` is set.
void RemoveHandler(int signal_number, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == handler) {
    signal(signal_number, SIG_DFL);
  }
}

// Job control. Ctrl-Z (SIGTSTP) gives the terminal back in the user's own
// mode while the program is stopped, so the shell is not left without echo;
// when the program is continued in the foreground (SIGCONT after fg) the key
// mode comes back, so Esc works again without Enter. Continued in the
// background (bg), the terminal is left to the shell until a later fg.
// A stop that lands while the screen is being drawn is taken once the drawing
// is whole (job_control.h).
extern "C" void SuspendInLineMode(int signal_number) {
  if (DeferStopWhileDrawing(signal_number)) return;
  const int saved_errno = errno;
  if (g_mode_saved != 0) {
    // In key mode the terminal keeps what was typed when Ctrl-Z came; in its
    // usual mode it would have thrown it away rather than give it to the
    // shell.
    DropTypedKeys(g_watched_fd);
    RestoreTerminalMode(g_watched_fd, g_saved_mode);
  }
  if (g_screen_fd >= 0 && InForeground(g_screen_fd)) {
    (void)!write(g_screen_fd, kScreenAtStop, sizeof kScreenAtStop - 1);
    if (!ScreenAtLineStart()) {
      (void)!write(g_screen_fd, kFreshLine, sizeof kFreshLine - 1);
      NoteScreenAtLineStart(true);
    }
  }
  // Stop as the default action would: the signal raised again stays
  // pending while this handler blocks it, and stops the program as soon as
  // it is unblocked.
  SetHandler(signal_number, SIG_DFL, 0);
  raise(signal_number);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  // Continued; ResumeInKeyMode has run for the SIGCONT.
  SetHandler(signal_number, SuspendInLineMode, 0);
  errno = saved_errno;
}

extern "C" void ResumeInKeyMode(int) {
  if (g_mode_saved != 0 && InForeground(g_watched_fd)) {
    const int saved_errno = errno;
    tcsetattr(g_watched_fd, TCSANOW, &g_key_mode);
    // The shell's lines end where a line of its own starts.
    NoteScreenAtLineStart(true);
    NoteContinuedInForeground();
    errno = saved_errno;
  }
}

void InstallHandlers() {
  for (int signal_number : kEndingSignals) {
    SetHandlerOverDefault(signal_number, RestoreModeAndEnd, SA_RESETHAND);
  }
  SetHandlerOverDefault(SIGTSTP, SuspendInLineMode, 0);
  SetHandlerOverDefault(SIGCONT, ResumeInKeyMode, SA_RESTART);
}

void RemoveHandlers() {
  for (int signal_number : kEndingSignals) RemoveHandler(signal_number, RestoreModeAndEnd);
  RemoveHandler(SIGTSTP, SuspendInLineMode);
  RemoveHandler(SIGCONT, ResumeInKeyMode);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int input_fd, int screen_fd)
    : fd_(input_fd), screen_fd_(screen_fd) {}

TerminalKeyboard::~TerminalKeyboard() { StopWatching(); }

void TerminalKeyboard::StartWatching() {
  if (watching_ || !IsUsableTerminal(fd_)) return;
  const std::optional<termios> saved = EnterKeyMode(fd_);
  if (!saved) return;
  static bool exit_hook_registered = false;
  if (!exit_hook_registered) exit_hook_registered = atexit(RestoreSavedMode) == 0;
  g_watched_fd = fd_;
  g_saved_mode = *saved;
  if (tcgetattr(fd_, &g_key_mode) != 0) g_key_mode = *saved;
  g_mode_saved = 1;
  g_screen_fd = screen_fd_ >= 0 && isatty(screen_fd_) == 1 ? screen_fd_ : -1;
  InstallHandlers();
  watching_ = true;
  esc_pressed_ = false;
  parser_ = EscParser();
  last_byte_ = SteadyClock::now();
}

void TerminalKeyboard::StopWatching() {
  if (!watching_) return;
  watching_ = false;
  RemoveHandlers();
  RestoreSavedMode();
  g_screen_fd = -1;
}


bool TerminalKeyboard::EscPressed() {
  if (!watching_ || esc_pressed_) return esc_pressed_;
  bool input_waiting = true;
  while (input_waiting) {
    pollfd ready{fd_, POLLIN, 0};
    // Input waiting while the program runs in the background (after Ctrl-Z
    // and bg) is the shell's: reading it would stop the program.
    input_waiting = poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0 && InForeground(fd_);
    const SteadyClock::time_point now = SteadyClock::now();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - last_byte_).count();
    unsigned char buffer[64];
    const ssize_t n = input_waiting ? read(fd_, buffer, sizeof buffer) : 0;
    if (n <= 0) {
      parser_.Idle(elapsed);
      break;
    }
    // Bytes read together arrived together.
    for (ssize_t i = 0; i < n; ++i) parser_.Feed(buffer[i], i == 0 ? elapsed : 0);
    last_byte_ = now;
  }
  esc_pressed_ = parser_.lone_escs() > 0;
  return esc_pressed_;
}

}  // namespace quill
