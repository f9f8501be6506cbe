// The lines of a message's text: each ended by a line separator, the last
// one also by the end of the text; and the padding that fills the last
// 128-byte block behind the text.
#ifndef QUILLPCB_MSGBASE_MESSAGE_TEXT_H_
#define QUILLPCB_MSGBASE_MESSAGE_TEXT_H_

#include <cstring>
#include <string_view>

namespace quill {

// `text` without the padding of its last block: the blanks after the last
// line separator are padding, not text (a text without any separator loses
// its trailing blanks).
std::string_view WithoutPadding(std::string_view text, char separator);

// Calls `visit` with every line of `text`, without its separator: each
// separator ends a line, and bytes after the last one form a last line.
// "A<sep>" is one line, "A<sep><sep>" two (the second empty), "" none.
template <typename Visit>
void ForEachTextLine(std::string_view text, char separator, Visit&& visit) {
  const char* line = text.data();
  const char* const end = line + text.size();
  while (line != end) {
    const auto* found = static_cast<const char*>(std::memchr(line, separator, end - line));
    const char* const line_end = found != nullptr ? found : end;
    visit(std::string_view(line, static_cast<size_t>(line_end - line)));
    line = found != nullptr ? found + 1 : end;
  }
}

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_MESSAGE_TEXT_H_
