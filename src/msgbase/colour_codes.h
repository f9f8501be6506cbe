// The BBS's colour codes and display macros in message text, as a caller's
// screen shows them. Any user may type them into a message:
//
// - "@X" and two hex digits sets the colour: the background digit first,
//   then the foreground, each 0-7 in the order black, blue, green, cyan, red,
//   magenta, yellow (brown when dull), white; a background digit 8-F is that
//   colour blinking, a foreground digit 8-F that colour bright. "@X00"
//   remembers the colour in force and "@XFF" returns to the one remembered.
//   "@X" followed by anything else is text.
// - Action macros (@CLS@, @PAUSE@, @POS:nn@...) do something at display time
//   and show nothing; no archive can perform them.
// - Value macros (@USER@, @DATE@...) show a value of the person reading;
//   an archive has no reader to take it from, so they stay as typed.
//
// The codes and macros are read line by line: one cut by a line separator is
// text.
#ifndef QUILLPCB_MSGBASE_COLOUR_CODES_H_
#define QUILLPCB_MSGBASE_COLOUR_CODES_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace quill {

// The colour of a run of text: the attribute byte of the "@X" code in force
// (background in the high four bits, foreground in the low), or kNoColour
// before any code: the screen's own colour.
inline constexpr int kNoColour = -1;

struct ColourRun {
  std::string_view text;  // never empty
  int colour;
};

// Reads the lines of one message in order; the colour in force and the one
// remembered carry from line to line.
class ColourCodeReader {
 public:
  // Fills `runs` with the text of `line` as the screen shows it: the pieces
  // between the colour codes and action macros, each with its colour. A line
  // without "@" is one run (none when it is empty).
  void ReadLine(std::string_view line, std::vector<ColourRun>& runs);

  // The colour in force after the lines read so far.
  int colour() const { return colour_; }

 private:
  int colour_ = kNoColour;
  int remembered_ = kNoColour;
};

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_COLOUR_CODES_H_
