/*
 * Draws the program's three help screens on a Console by setting colours and writing text line by
 * line. DrawBanner opens every screen after clearing it. The usage screen is a bordered box built
 * from DrawBoxRule and DrawBoxRow, while the two mode screens are one layout, DrawModeHelp, filled
 * from a ModeHelp table of option rows. A non-empty message appears in blinking light red, centred
 * with half-even rounding, followed by "!". Each screen ends with the colour set back to light
 * grey on black.
 */
#include "console/help_screens.h"

#include <array>
#include <string>

#include "platform/decimal.h"
#include "platform/text_colors.h"

namespace quill {
namespace {

// The colour of every screen's message line.
constexpr int kBlinkingLightRed = kLightRed + kBlink;

// Code page 437 box and block characters.
constexpr char kUpperHalfBlock = '\xDF';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTeeLeft = '\xC3';
constexpr char kTeeRight = '\xB4';

// Three blanks, the left border at column 4, 72 inner columns (5 to 76), and so the right border
// at column 77.
constexpr int kBoxInnerWidth = 72;
// The usage box's right border.
constexpr int kBoxRightColumn = 77;
// An option row's syntax starts in column 4 and its description in column 31.
constexpr int kSyntaxIndent = 3;
constexpr int kDescriptionIndent = 30;

// Zero or negative counts give no blanks instead of handing a negative size to std::string. This
// happens when a message is longer than its span or a syntax is wider than the description indent.
std::string Blanks(int count) { return count > 0 ? std::string(count, ' ') : std::string(); }

// Blanks before a message centred by the screens' rule: (span - length) / 2,
// halves to the even neighbour.
int CenteringBlanks(int span, std::string_view message) {
  // For example, span 70 and a 21-character message: (70 - 21) / 2 = 24.5 rounds to 24, while span
  // 71 gives 25. A message longer than the span gives a negative count.
  return static_cast<int>(
      RoundHalfEven((static_cast<double>(span) - static_cast<double>(message.size())) / 2.0));
}

// Leaves three rows: two banner lines, each opening with six upper-half blocks (light red on blue,
// then white), and a blank third row.
void DrawBanner(Console& console) {
  console.SetColor(kLightGrey, kBlack);
  console.Clear();
  const std::string blocks(6, kUpperHalfBlock);
  console.SetColor(kLightRed, kBlue);
  console.Write(blocks);
  console.SetColor(kLightGrey, kBlack);
  console.WriteLine(std::string("  Scriptorel Ver. 1.0         QUILLPCB ") + QUILLPCB_VERSION);
  console.SetColor(kBrightWhite, kBlack);
  console.Write(blocks);
  console.SetColor(kLightGrey, kBlack);
  console.WriteLine("  PCBoard 15.x message base import/export for POSIX hosts");
  console.WriteLine("");
}

// One line of the usage box without text: top, separator or bottom.
void DrawBoxRule(Console& console, char left, char right) {
  // Writes no line break, so callers end the line themselves: with DrawSeparator, or with the
  // WriteLine calls in DrawUsageScreen.
  console.SetColor(kLightBlue, kBlack);
  console.Write(Blanks(kSyntaxIndent) + left + std::string(kBoxInnerWidth, kHorizontal) + right);
}

struct Segment {
  // The foreground; the background is always black.
  int color;
  std::string_view text;
};

// One row of the usage box: its segments between the two borders, each in
// its colour (the segments fill the 72 inner columns).
void DrawBoxRow(Console& console, std::initializer_list<Segment> segments) {
  // Segment lengths are not checked. The callers pad their text so the segments add up to 72
  // columns, for example 3 + 13 + 56 in the input-help row.
  console.SetColor(kLightBlue, kBlack);
  console.Write(Blanks(kSyntaxIndent) + kVertical);
  for (const Segment& segment : segments) {
    console.SetColor(segment.color, kBlack);
    console.Write(segment.text);
  }
  console.SetColor(kLightBlue, kBlack);
  console.WriteLine(std::string(1, kVertical));
}

void DrawSeparator(Console& console) {
  DrawBoxRule(console, kTeeLeft, kTeeRight);
  console.WriteLine("");
}

// One option row of a mode's help screen.
struct HelpRow {
  std::string_view syntax;
  std::string_view description;
  // Lines drawn under the description from column 31; empty entries are skipped.
  std::array<std::string_view, 2> continuations;
};

struct ModeHelp {
  std::string_view title;
  std::string_view modeSyntax;
  std::string_view modeDescription;
  int syntaxColor;
  int descriptionColor;
  // Points into one of the constexpr row tables below; rowCount is that table's size.
  const HelpRow* rows;
  size_t rowCount;
};

constexpr HelpRow kOutputRows[] = {
    {"-C[A | #]", "A - scan all selected conferences", {"# - scan conference number(s)"}},
    {"-M[S | N<mmddyy> | L<#>]",
     "S - read all new messages",
     {"N<mmddyy> - read new messages by date", "L<#> - read last # messages"}},
    {"-U\"user\"", "who is user (default SYSOP)", {}},
    {"-F\"name\"", "scan messages from \"name\"", {}},
    {"-T\"name\"", "scan messages to \"name\"", {}},
    {"-FT\"name\"", "scan messages from or to \"name\"", {}},
    {"-L", "set message read direction backward (default 1+)", {}},
    {"-TS\"text\"", "scan messages with specified text", {}},
    {"-SET[ | # | L | L#]", "set lmr pointer for \"user\"", {}},
    {"-LONG | -NOH", "message header display options (default SHORT)", {}},
    {"-Z\"archiver cmdline\"", "compress output file after capturing", {}},
    {"-A", "append mode to existing outputfile", {}},
    {"-X[d:\\dir\\PCBOARD.DAT]", "if PCBDAT not in environment, full path to", {}},
};

constexpr HelpRow kInputRows[] = {
    {"-C[#]", "conference number", {}},
    {"-R", "reciever only", {}},
    {"-E", "echo flag ON", {}},
    {"-D", "use file date", {}},
    {"-S\"subject\"", "subject of message", {}},
    {"-F\"from\"", "who is message \"FROM\"", {}},
    {"-T\"to\"", "who is message \"TO\"", {}},
    {"-A[File]", "filename to be attached", {}},
    {"-I[\"Tag\" | @Tagfile]", "Tagline, or Tagfile", {}},
    {"-X[d:\\dir\\PCBOARD.DAT]", "if PCBDAT not in environment, full path to", {}},
};

constexpr ModeHelp kOutputHelp = {"Insert PCBoard message(s) into text file",
                                  "QUILLPCB O",
                                  "-C[#Conf] [options...] outputfile",
                                  kLightGreen,
                                  kGreen,
                                  kOutputRows,
                                  std::size(kOutputRows)};

constexpr ModeHelp kInputHelp = {"Insert text into PCBoard message base",
                                 "QUILLPCB I",
                                 "-C[#Conf] [options...] [file | @filelist]",
                                 kLightCyan,
                                 kCyan,
                                 kInputRows,
                                 std::size(kInputRows)};

void DrawModeHelp(Console& console, const ModeHelp& help, std::string_view message) {
  DrawBanner(console);
  if (!message.empty()) {
    console.SetColor(kBlinkingLightRed, kBlack);
    // Centred over 79 columns by the message alone, so the "!" sits after the centred text. For
    // example, 29 characters get (79 - 29) / 2 = 25 blanks.
    console.WriteLine(Blanks(CenteringBlanks(79, message)) + std::string(message) + "!");
  }
  // This blank line comes even without a message, so a screen without one has all its later rows
  // one row higher.
  console.WriteLine("");
  console.SetColor(kBrightWhite, kBlack);
  console.WriteLine(Blanks(kSyntaxIndent) + std::string(help.title));
  console.Write(Blanks(kSyntaxIndent) + "Usage:" + Blanks(3));
  console.SetColor(help.syntaxColor, kBlack);
  console.Write(help.modeSyntax);
  console.SetColor(help.descriptionColor, kBlack);
  console.WriteLine("  " + std::string(help.modeDescription));
  console.WriteLine("");
  for (size_t i = 0; i < help.rowCount; ++i) {
    const HelpRow& row = help.rows[i];
    console.SetColor(help.syntaxColor, kBlack);
    console.Write(Blanks(kSyntaxIndent) + std::string(row.syntax));
    console.SetColor(help.descriptionColor, kBlack);
    // The padding lets each description start at column 31. "-C[A | #]" has 9 characters, so 30 -
    // 3 - 9 = 18 blanks follow it. The blanks take the description colour.
    console.Write(Blanks(kDescriptionIndent - kSyntaxIndent - static_cast<int>(row.syntax.size())) +
                  std::string(row.description));
    // The last row ends the screen without a line break.
    if (i + 1 == help.rowCount) break;
    console.WriteLine("");
    for (std::string_view continuation : row.continuations) {
      if (!continuation.empty()) {
        console.WriteLine(Blanks(kDescriptionIndent) + std::string(continuation));
      }
    }
  }
  console.SetColor(kLightGrey, kBlack);
}

}  // namespace

// Banner, top rule, a description row, an optional message row between separators, then the usage
// rows and the bottom rule. The cursor ends at column 1 below the box.
void DrawUsageScreen(Console& console, std::string_view message) {
  DrawBanner(console);
  DrawBoxRule(console, kTopLeft, kTopRight);
  console.WriteLine("");
  DrawBoxRow(console,
             {{kCyan, "Insert text into PCBoard message base or import message(s) into txt file"}});
  if (!message.empty()) {
    DrawSeparator(console);
    console.SetColor(kLightBlue, kBlack);
    console.Write(Blanks(kSyntaxIndent) + kVertical);
    console.SetColor(kBlinkingLightRed, kBlack);
    // The spans are 71 before and 70 after because the "!" takes one of the 72 columns. A
    // 19-character message gets 26 + 19 + 1 + 26 = 72 columns.
    console.Write(Blanks(CenteringBlanks(71, message)) + std::string(message) + "!" +
                  Blanks(CenteringBlanks(70, message)));
    // A message too long for the box pushes the text past the border; the
    // border is drawn at its column on whatever row the text ended.
    console.SetColor(kLightBlue, kBlack);
    // Moving to column 77 also covers text one column short of the box: 21 characters give 25 + 21
    // + 1 + 24 = 71, and the cells left between the text and the border are not written.
    console.MoveTo(console.CursorRow(), kBoxRightColumn);
    console.WriteLine(std::string(1, kVertical));
  }
  DrawSeparator(console);
  // Each row's text is padded to the 72 inner columns: "   Usage:" has 9 characters, plus 63
  // blanks.
  const std::string usage = Blanks(3) + "Usage:" + Blanks(63);
  const std::string blank_row = Blanks(kBoxInnerWidth);
  const std::string input_help = "  for input help screen" + Blanks(33);
  const std::string input_syntax =
      "-  QUILLPCB I  -C[#Conf] [options...] [file | @filelist]" + Blanks(13);
  const std::string output_help = "  for output help screen" + Blanks(32);
  const std::string output_syntax = "-  QUILLPCB O  -C[#Conf] [options...] outputfile" + Blanks(21);
  DrawBoxRow(console, {{kBrightWhite, usage}});
  DrawBoxRow(console, {{kLightBlue, blank_row}});
  DrawBoxRow(console, {{kLightBlue, "   "}, {kLightCyan, "-  QUILLPCB I"}, {kCyan, input_help}});
  DrawSeparator(console);
  DrawBoxRow(console, {{kLightBlue, "   "}, {kCyan, input_syntax}});
  DrawSeparator(console);
  DrawBoxRow(console, {{kLightBlue, "   "}, {kLightGreen, "-  QUILLPCB O"}, {kGreen, output_help}});
  DrawSeparator(console);
  DrawBoxRow(console, {{kLightBlue, "   "}, {kGreen, output_syntax}});
  DrawBoxRule(console, kBottomLeft, kBottomRight);
  console.SetColor(kLightGrey, kBlack);
  console.WriteLine("");
}

void DrawInputHelp(Console& console, std::string_view message) {
  DrawModeHelp(console, kInputHelp, message);
}

void DrawOutputHelp(Console& console, std::string_view message) {
  DrawModeHelp(console, kOutputHelp, message);
}

}  // namespace quill
