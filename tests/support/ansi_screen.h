// A terminal for tests: what a console wrote to a terminal, played onto a
// screen double.
#ifndef QUILLPCB_TESTS_SUPPORT_ANSI_SCREEN_H_
#define QUILLPCB_TESTS_SUPPORT_ANSI_SCREEN_H_

#include <string_view>

#include "support/screen_double.h"

namespace quill {

// Plays `bytes` onto `screen` as a terminal shows them: text at the cursor,
// carriage return, line feed (the column kept), cursor moves ("ESC [ row ;
// column H") and clearing ("ESC [ 2 J"). Colours, CAN and every other control
// or sequence change nothing on the screen.
void PlayOnScreen(std::string_view bytes, ScreenDouble& screen);

}  // namespace quill

#endif  // QUILLPCB_TESTS_SUPPORT_ANSI_SCREEN_H_
