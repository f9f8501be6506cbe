// The text of a message through the byte map of an output form, as a
// caller's screen shows it: line by line with its colour runs, each line
// followed by a line end (LF). A text without any "@" holds no colour code
// and no macro; it goes through the map at once, each line separator mapped
// to a line end, with no work per line (most messages).
#ifndef QUILLPCB_EXPORT_TEXT_MAP_H_
#define QUILLPCB_EXPORT_TEXT_MAP_H_

#include <span>
#include <string_view>
#include <vector>

#include "msgbase/colour_codes.h"
#include "msgbase/message_text.h"
#include "platform/buffered_writer.h"
#include "platform/byte_map.h"

namespace quill {

class TextMap {
 public:
  // `characters` (which must outlive the map) gives every byte of the text.
  explicit TextMap(const ByteMap& characters) : characters_(characters) {}

  // Writes the lines of `text` (without its padding) with their line ends;
  // `writeRuns` writes the colour runs of one line, without its line end.
  template <typename WriteRuns>
  void Write(BufferedWriter& out, std::string_view text, char separator, WriteRuns&& writeRuns) {
    if (text.find('@') == std::string_view::npos) {
      WritePlainLines(out, text, separator);
      return;
    }
    ColourCodeReader colours;
    ForEachTextLine(text, separator, [&](std::string_view line) {
      colours.ReadLine(line, runs_);
      writeRuns(std::span<const ColourRun>(runs_));
      out.Write("\n");
    });
  }

  const ByteMap& characters() const { return characters_; }

 private:
  // Writes a text without colour codes: each separator a line end, and one
  // after a last line that has no separator.
  void WritePlainLines(BufferedWriter& out, std::string_view text, char separator);

  const ByteMap& characters_;
  ByteMap lines_;       // characters_ with the separator as a line end
  int separator_ = -1;  // the separator of lines_; none yet
  std::vector<ColourRun> runs_;
};

}  // namespace quill

#endif  // QUILLPCB_EXPORT_TEXT_MAP_H_
