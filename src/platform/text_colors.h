// The sixteen colours of the PC text screen, by the numbers that
// Console::SetColor takes; a foreground plus kBlink blinks.
#ifndef QUILLPCB_PLATFORM_TEXT_COLORS_H_
#define QUILLPCB_PLATFORM_TEXT_COLORS_H_

namespace quill {

inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kBrightWhite = 15;
inline constexpr int kBlink = 16;

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_TEXT_COLORS_H_
