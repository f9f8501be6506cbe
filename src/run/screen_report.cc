/*
 * Keeps each --once line in lines_ and writes them all in light grey on black only when the run
 * ends. With quiet set nothing is kept, so ShowEnd returns without touching the console.
 */
#include "run/screen_report.h"

#include "platform/text_colors.h"

namespace quill {

std::string RepeatedTextLine(const RepeatedText& text) {
  return ShownFileName(text.file) + ": already " + MessageNumbers(text.number, text.parts) +
         " of conference " + std::to_string(text.conference) + ", not posted again";
}

void ScreenReport::ShowRepeated(const RepeatedText& text) {
  if (!quiet_) lines_.push_back(RepeatedTextLine(text));
}

void ScreenReport::ShowEnd(const Run&, int, std::string_view) {
  if (lines_.empty()) return;
  console_.SetColor(kLightGrey, kBlack);
  for (const std::string& line : lines_) console_.WriteLine(line);
}

}  // namespace quill
