/*
 * Replays a byte stream of terminal output onto a ScreenDouble, one byte at a time. Printable
 * bytes are written at the cursor, CR and LF move the cursor, and a CSI sequence ("ESC [" then
 * parameters and a final byte) is collected into numbers and handed to RunSequence. Only cursor
 * moves and a full clear act on the screen; other bytes and sequences are skipped.
 */
#include "support/ansi_screen.h"

#include <string>
#include <vector>

namespace quill {
namespace {

// Carries out the control sequence "ESC [ parameters final".
void RunSequence(const std::vector<int>& parameters, char final, ScreenDouble& screen) {
  const auto parameter = [&parameters](size_t i) {
    // A parameter that is missing or 0 counts as 1: "ESC [ ; 5 H" collects {0, 5} and moves to row
    // 1, column 5.
    return i < parameters.size() && parameters[i] > 0 ? parameters[i] : 1;
  };
  if (final == 'H' || final == 'f') {
    screen.MoveTo(parameter(0), parameter(1));
  } else if (final == 'J' && !parameters.empty() && parameters[0] == 2) {
    // The cursor position is read before Clear and put back after it, so a clear leaves the cursor
    // where it was.
    const int row = screen.CursorRow();
    const int column = screen.CursorColumn();
    screen.Clear();
    screen.MoveTo(row, column);
  }
}

}  // namespace

void PlayOnScreen(std::string_view bytes, ScreenDouble& screen) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Starts with one 0, so digits before any ';' build the first parameter, and a bare "ESC [
      // H" still has one parameter.
      std::vector<int> parameters{0};
      size_t j = i + 2;
      for (; j < bytes.size(); ++j) {
        const char c = bytes[j];
        if (c >= '0' && c <= '9') {
          parameters.back() = parameters.back() * 10 + (c - '0');
        } else if (c == ';') {
          parameters.push_back(0);
        } else if (c >= 0x40 && c <= 0x7E) {
          RunSequence(parameters, c, screen);
          break;
        } else if (c == '\x18') {
          break;  // CAN ends the sequence unfinished
        }
      }
      // The outer ++i then steps past the final byte; an unfinished sequence leaves j at the end,
      // which ends the loop.
      i = j;
    } else if (byte == '\r') {
      screen.MoveTo(screen.CursorRow(), 1);
    } else if (byte == '\n') {
      // A line feed goes to the next line through WriteLine(""), then restores the column it had.
      const int column = screen.CursorColumn();
      screen.WriteLine("");
      screen.MoveTo(screen.CursorRow(), column);
    } else if (byte >= 0x20 && byte != 0x7F) {
      screen.Write(std::string(1, static_cast<char>(byte)));
    }
  }
}

}  // namespace quill
