// The line separator of message text.
#ifndef QUILLPCB_MSGBASE_LINE_SEPARATOR_H_
#define QUILLPCB_MSGBASE_LINE_SEPARATOR_H_

#include <cstdint>
#include <string_view>

namespace quill {

// The only line structure inside message text. An ordinary board ends every
// line with 0xE3, the code page 437 letter pi, which the BBS therefore shows
// as a line break wherever it stands. A "foreign" board (PCBOARD.DAT line
// 208), whose code page uses 0xE3 for a letter, ends lines with CR instead.
inline constexpr unsigned char kLineSeparator = 0xE3;
inline constexpr unsigned char kForeignLineSeparator = 0x0D;

// Number of `separator` bytes in `text`.
int16_t CountLineSeparators(std::string_view text, char separator);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_LINE_SEPARATOR_H_
