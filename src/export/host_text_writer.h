// The export's forms for reading on the host (--utf8, --ansi): UTF-8 text
// with LF line ends. The header box is the BBS form's, each character as
// its UTF-8 glyph; the text shows as a caller's screen shows it: colour codes
// and action macros are no text (colour_codes.h), and the padding of the
// last block is none. Every byte of the message shows as its glyph, so none
// reaches a terminal as a control character.
#ifndef QUILLPCB_EXPORT_HOST_TEXT_WRITER_H_
#define QUILLPCB_EXPORT_HOST_TEXT_WRITER_H_

#include <span>
#include <string_view>
#include <vector>

#include "export/message_writer.h"
#include "export/text_map.h"
#include "msgbase/colour_codes.h"

namespace quill {

// --utf8: the text as a caller without colour sees it.
class Utf8TextWriter : public MessageWriter {
 public:
  explicit Utf8TextWriter(BufferedWriter& out);

  void Write(const MessageLayout& message) override;

 protected:
  // Writes the runs of one text line, without its line end.
  virtual void WriteTextLine(std::span<const ColourRun> runs);

  // Writes code page 437 text as UTF-8.
  void WriteText(std::string_view text);

  BufferedWriter& out_;

 private:
  void WriteBoxLine(std::string_view line);

  TextMap text_;
};

// --ansi: the colour codes as ANSI colour sequences (SGR), for less -R and
// the terminal. Each coloured line sets its colour at its start and resets it
// at its end, so a line shows in its colours wherever a pager starts, and no
// colour runs on past the message.
class AnsiTextWriter : public Utf8TextWriter {
 public:
  using Utf8TextWriter::Utf8TextWriter;

 protected:
  void WriteTextLine(std::span<const ColourRun> runs) override;
};

// The SGR sequence of the BBS's colour `attribute` (an "@X" code's byte):
// reset, bold for a bright foreground, blink for a blinking background, then
// the foreground and background colours in ANSI's order.
std::string_view AnsiColour(int attribute);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_HOST_TEXT_WRITER_H_
