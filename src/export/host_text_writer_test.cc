#include "export/host_text_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file.h"

namespace quill {
namespace {

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

const std::string kDoubleLine = Repeated("\u2550", 79);

// Writes one message without a header box whose stored text (lines,
// separators, padding) is `stored`, in `form`.
std::string Written(OutputForm form, const std::string& stored) {
  MessageLayout message;
  message.style = HeaderStyle::kNone;
  message.body = {reinterpret_cast<const uint8_t*>(stored.data()), stored.size()};
  MemoryFile file;
  {
    BufferedWriter out(file);
    MakeMessageWriter(form, out)->Write(message);
  }
  return file.bytes();
}

// Codes at the start, in the middle and at the end of lines, an action
// macro, a value macro, a code cut by a separator, an empty line, code page
// 437 letters, and the padding of the last block.
const std::string kStored =
    "@X1FHello@X07 world@CLS@\xE3"
    "caf\x82 @USER@\xE3\xE3"
    "end @X1\xE3"
    "F\xE3" +
    std::string(100, ' ');

TEST(HostTextWriterTest, Utf8ShowsTheTextAsACallerWithoutColourSeesIt) {
  EXPECT_EQ(Written(OutputForm::kUtf8, kStored),
            "Hello world\ncaf\u00E9 @USER@\n\nend @X1\nF\n" + kDoubleLine + "\n\n");
}

TEST(HostTextWriterTest, AnsiColoursEveryLineAndResetsAtItsEnd) {
  EXPECT_EQ(Written(OutputForm::kAnsi, kStored),
            "\x1B[0;1;37;44mHello\x1B[0;37;40m world\x1B[0m\n"
            "\x1B[0;37;40mcaf\u00E9 @USER@\x1B[0m\n"
            "\n"
            "\x1B[0;37;40mend @X1\x1B[0m\n"
            "\x1B[0;37;40mF\x1B[0m\n" +
                kDoubleLine + "\n\n");
  // @X00 remembers, @XFF returns, to the screen's own colour too.
  EXPECT_EQ(Written(OutputForm::kAnsi, "A@X00@X4EB@XFFC\xE3"),
            "A\x1B[0;1;33;41mB\x1B[0mC\n" + kDoubleLine + "\n\n");
  EXPECT_EQ(Written(OutputForm::kAnsi, "plain\xE3"), "plain\n" + kDoubleLine + "\n\n");
}

TEST(HostTextWriterTest, StoredControlBytesShowAsGlyphs) {
  // An escape sequence typed into a message reaches no terminal.
  for (OutputForm form : {OutputForm::kUtf8, OutputForm::kAnsi}) {
    EXPECT_EQ(Written(form, "\x1B[2J\x07\xE3"), "\u2190[2J\u2022\n" + kDoubleLine + "\n\n");
  }
}

TEST(HostTextWriterTest, AnsiColourTable) {
  struct Case {
    int code;
    const char* sgr;
  };
  // Background digit first: 8-F blinks; foreground 8-F is bright. The BBS's
  // order black, blue, green, cyan, red, magenta, yellow, white is ANSI's
  // 0, 4, 2, 6, 1, 5, 3, 7.
  const Case cases[] = {
      {0x07, "\x1B[0;37;40m"},   {0x1F, "\x1B[0;1;37;44m"},   {0x47, "\x1B[0;37;41m"},
      {0x0B, "\x1B[0;1;36;40m"}, {0x8F, "\x1B[0;1;5;37;40m"}, {0xC7, "\x1B[0;5;37;41m"},
      {0x6E, "\x1B[0;1;33;43m"}, {0x52, "\x1B[0;32;45m"},     {0x30, "\x1B[0;30;46m"},
      {0xF1, "\x1B[0;5;34;47m"}, {0x20, "\x1B[0;30;42m"},     {0x7D, "\x1B[0;1;35;47m"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiColour(c.code), c.sgr) << c.code;
}

}  // namespace
}  // namespace quill
