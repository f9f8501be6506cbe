// The three help screens: the general usage screen and one for each mode.
// They explain how to call the program and double as its way of reporting a
// fatal error: a screen given a message shows it prominently, followed by
// "!". Drawing only: ending the run after a screen is the run's own business
// (run/show_help.h).
#ifndef QUILLPCB_CONSOLE_HELP_SCREENS_H_
#define QUILLPCB_CONSOLE_HELP_SCREENS_H_

#include <string_view>

#include "platform/console.h"

namespace quill {

// Each draws its screen from the top of a cleared console; an empty message
// draws the screen without a message. The colour is 7 on 0 afterwards.
void DrawUsageScreen(Console& console, std::string_view message);
void DrawInputHelp(Console& console, std::string_view message);
void DrawOutputHelp(Console& console, std::string_view message);

}  // namespace quill

#endif  // QUILLPCB_CONSOLE_HELP_SCREENS_H_
