#include "platform/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

using std::string_literals::operator""s;

TEST(VisibleTextTest, ControlsOfCodePage437TextInCaretNotation) {
  struct Case {
    std::string text;
    std::string visible;
  };
  const Case cases[] = {
      // Set the window title (OSC 0, ended by BEL), write the clipboard (OSC 52,
      // ended by ST), clear the screen.
      {"C:\\PCB\\\x1B]0;owned\x07MSGS", "C:\\PCB\\^[]0;owned^GMSGS"},
      {"\x1B]52;c;cm0gLXJmIH4=\x1B\\", "^[]52;c;cm0gLXJmIH4=^[\\"},
      {"\x1B[2J\x1B[H", "^[[2J^[[H"},
      {"A\rB\nC\tD\x7F"s + '\0', "A^MB^JC^ID^?^@"},
      // Code page 437's own characters stay, those of 0x80 to 0x9F included.
      {"FRAN\x80OIS \x9B \xB3\xCD\xE3\xFF", "FRAN\x80OIS \x9B \xB3\xCD\xE3\xFF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleText(c.text, TextCharset::kCp437), c.visible);
  }
}

TEST(VisibleTextTest, ControlsAndInvalidBytesOfUtf8Text) {
  struct Case {
    std::string text;
    std::string visible;
  };
  const Case cases[] = {
      {"/srv/bbs/\x1B]0;owned\x07/x", "/srv/bbs/^[]0;owned^G/x"},
      // C1 controls: CSI (U+009B), OSC (U+009D), ST (U+009C).
      {"a\xC2\x9B"
       "2Jb\xC2\x9D"
       "0;t\xC2\x9C",
       "a\\x9B2Jb\\x9D0;t\\x9C"},
      // Bytes that are no UTF-8: a lone continuation, a cut sequence, an
      // overlong ESC, a surrogate.
      {"\x9B\xE6\x97", "\\x9B\\xE6\\x97"},
      {"\xC0\x9B", "\\xC0\\x9B"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      // Characters beyond C1 stay.
      {"\xC2\xA0\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.txt \xF0\x9F\x98\x80",
       "\xC2\xA0\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.txt \xF0\x9F\x98\x80"},
      {"\r\x7F", "^M^?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleText(c.text, TextCharset::kUtf8), c.visible);
  }
}

}  // namespace
}  // namespace quill
