// The three help screens: the general usage screen and one for each mode.
// They explain how to call the program and double as its way of reporting a
// fatal error: a screen given a message shows it prominently, followed by
// "!", and the run ends after the screen is drawn.
#ifndef QUILLPCB_CONSOLE_QUILLHLP_H_
#define QUILLPCB_CONSOLE_QUILLHLP_H_

#include <string_view>

#include "platform/console.h"
#include "run/run_context.h"

namespace quill {

// Each draws its screen from the top of a cleared console; an empty message
// draws the screen without a message. The colour is 7 on 0 afterwards.
void DrawUsageScreen(Console& console, std::string_view message);
void DrawInputHelp(Console& console, std::string_view message);
void DrawOutputHelp(Console& console, std::string_view message);

// Draw the screen on the run's console and end the run: completed without a
// message, ended by a fatal error with one.
[[noreturn]] void ShowUsageScreen(Run& run, std::string_view message);
[[noreturn]] void ShowInputHelp(Run& run, std::string_view message);
[[noreturn]] void ShowOutputHelp(Run& run, std::string_view message);

}  // namespace quill

#endif  // QUILLPCB_CONSOLE_QUILLHLP_H_
