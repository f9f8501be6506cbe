// The one door from outside text to people: every byte that comes from the
// BBS's files, the input files or the command line passes through
// VisibleText before it reaches the terminal, standard error or the error
// log, so that no file or argument can move the cursor, set the terminal's
// title, write its clipboard or clear the screen.
//
// Control characters become visible text that holds no control byte:
// C0 (0x00 to 0x1F) and DEL (0x7F) in caret notation, as terminals and
// `cat -v` show them: ESC is "^[", CR "^M", BEL "^G", DEL "^?". In UTF-8
// text, a C1 control (U+0080 to U+009F) and a byte that is no part of a
// valid UTF-8 sequence become "\x" and two hex digits: U+009B is "\x9B".
#ifndef QUILLPCB_PLATFORM_VISIBLE_TEXT_H_
#define QUILLPCB_PLATFORM_VISIBLE_TEXT_H_

#include <string>
#include <string_view>

namespace quill {

enum class TextCharset {
  // Code page 437, the BBS's own: the bytes 0x80 to 0xFF are its letters,
  // boxes and signs, and stay.
  kCp437,
  // UTF-8, the host's: C1 controls and invalid sequences are made visible too.
  kUtf8,
};

// `text` with every control character in visible form (see above).
std::string VisibleText(std::string_view text, TextCharset charset);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_VISIBLE_TEXT_H_
