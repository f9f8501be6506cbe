#include "export/host_text_writer.h"

#include <array>
#include <string>

#include "msgbase/message_text.h"
#include "platform/cp437.h"

namespace quill {
namespace {

constexpr std::string_view kLineEnd = "\n";
constexpr std::string_view kResetColour = "\x1B[0m";

// The ANSI colour number of each of the BBS's colours 0-7 (black, blue,
// green, cyan, red, magenta, yellow, white); ANSI orders them black, red,
// green, yellow, blue, magenta, cyan, white.
constexpr std::array<char, 8> kAnsiColourDigit = {'0', '4', '2', '6', '1', '5', '3', '7'};

std::array<std::string, 256> BuildAnsiColours() {
  std::array<std::string, 256> colours;
  for (size_t attribute = 0; attribute < colours.size(); ++attribute) {
    const size_t foreground = attribute & 0x0F;
    const size_t background = attribute >> 4;
    std::string& sgr = colours[attribute];
    sgr = "\x1B[0;";
    if (foreground & 8) sgr += "1;";
    if (background & 8) sgr += "5;";
    sgr += '3';
    sgr += kAnsiColourDigit[foreground & 7];
    sgr += ";4";
    sgr += kAnsiColourDigit[background & 7];
    sgr += 'm';
  }
  return colours;
}

}  // namespace

std::string_view AnsiColour(int attribute) {
  static const std::array<std::string, 256> kColours = BuildAnsiColours();
  return kColours[static_cast<size_t>(attribute) & 0xFF];
}

Utf8TextWriter::Utf8TextWriter(BufferedWriter& out) : out_(out), text_(Cp437TextToUtf8()) {}

void Utf8TextWriter::WriteText(std::string_view text) {
  out_.WriteMapped(text, text_.characters());
}

void Utf8TextWriter::WriteBoxLine(std::string_view line) {
  WriteText(line);
  out_.Write(kLineEnd);
}

void Utf8TextWriter::Write(const MessageLayout& message) {
  const HeaderBox box(message.lines, message.style);
  for (const HeaderBox::Line& line : box.lines()) WriteBoxLine(BoxLineText(line));
  if (const std::string_view mark = message.markLine(); !mark.empty()) WriteBoxLine(mark);
  text_.Write(out_, WithoutPadding(message.text(), message.separator), message.separator,
              [&](std::span<const ColourRun> runs) { WriteTextLine(runs); });
  if (message.style == HeaderStyle::kNone) WriteBoxLine(BoxLineText(TextEndLine()));
  out_.Write(kLineEnd);
}

void Utf8TextWriter::WriteTextLine(std::span<const ColourRun> runs) {
  for (const ColourRun& run : runs) WriteText(run.text);
}

void AnsiTextWriter::WriteTextLine(std::span<const ColourRun> runs) {
  int shown = kNoColour;
  for (const ColourRun& run : runs) {
    if (run.colour != shown) {
      out_.Write(run.colour == kNoColour ? kResetColour : AnsiColour(run.colour));
      shown = run.colour;
    }
    WriteText(run.text);
  }
  if (shown != kNoColour) out_.Write(kResetColour);
}

}  // namespace quill
