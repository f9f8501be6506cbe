// The line separator of message text.
#ifndef QUILLPCB_MSGBASE_LINE_SEPARATOR_H_
#define QUILLPCB_MSGBASE_LINE_SEPARATOR_H_

#include <cstdint>
#include <string_view>

namespace quill {

// The only line structure inside message text.
inline constexpr unsigned char kLineSeparator = 0xE3;

// Number of kLineSeparator bytes in `text`.
int16_t CountLineSeparators(std::string_view text);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_LINE_SEPARATOR_H_
