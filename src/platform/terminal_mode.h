// Switching a terminal's input between the user's line mode and the key mode
// the program reads single keys in.
#ifndef QUILLPCB_PLATFORM_TERMINAL_MODE_H_
#define QUILLPCB_PLATFORM_TERMINAL_MODE_H_

#include <termios.h>

#include <optional>

namespace quill {

// True when `fd` is a terminal that the program may switch and read without
// being stopped by the shell's job control: its controlling terminal while the
// program runs in the foreground, or a terminal that is not its controlling
// one.
bool IsUsableTerminal(int fd);

// The part of IsUsableTerminal that job control changes, for a descriptor
// known to be a terminal: false while the program runs in the background of
// its controlling terminal. Safe to call from a signal handler; keeps errno.
bool InForeground(int fd);

// Puts the terminal `fd` into key mode: non-canonical, no echo, no output
// flow control (Ctrl-S and Ctrl-Q are keys), reads return at once with
// whatever is there. Ctrl-C and the other signal keys keep working, but the
// terminal no longer throws away the output not yet shown when one is typed:
// the screen shows every drawing the program finished. Returns the settings
// to restore, or nullopt when the mode could not be read or changed (nothing
// was changed then).
std::optional<termios> EnterKeyMode(int fd);

// Puts back settings returned by EnterKeyMode, also from the background (the
// job-control stop that would hold the program then is blocked for the
// call). Safe to call from a signal handler; keeps errno.
void RestoreTerminalMode(int fd, const termios& saved);

// Throws away the keys typed on the terminal `fd` and not read yet, as the
// terminal itself does for Ctrl-Z in its usual mode; only while the program
// runs in the foreground (in the background they are the shell's). Safe to
// call from a signal handler; keeps errno.
void DropTypedKeys(int fd);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_TERMINAL_MODE_H_
