#include "export/html_writer.h"

#include <array>
#include <charconv>

#include "msgbase/message_text.h"
#include "platform/cp437.h"

namespace quill {
namespace {

constexpr std::string_view kDocumentStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Message archive</title>\n"
    "<style>\n"
    ":root{color-scheme:light dark}\n"
    // The contents come last in the file and first on the page.
    "body{display:flex;flex-direction:column;max-width:52rem;margin:0 auto;"
    "padding:0 .75rem 2rem;font:1rem/1.45 system-ui,sans-serif}\n"
    "body>h1{order:-2;font-size:1.5rem}\n"
    "nav{order:-1}\n"
    "h2{font-size:1.25rem;margin:1.5rem 0 .25rem}\n"
    "article{border-top:1px solid #8888;padding:.75rem 0}\n"
    "dl{display:grid;grid-template-columns:max-content 1fr;gap:0 .75rem;margin:0 0 .5rem}\n"
    "dt{font-weight:600}\n"
    "dd{margin:0;overflow-wrap:anywhere}\n"
    // A private message (receiver only, a password message): marked in red.
    "article.private{border-left:4px solid #c22;padding-left:.6rem}\n"
    "p.private{margin:0 0 .4rem;font-weight:700;color:#c22}\n"
    // The text as the BBS's screen shows it: grey on black, lines kept; a
    // line wider than a phone wraps.
    "pre{margin:0;padding:.5rem .6rem;background:#000;color:#aaa;border-radius:4px;"
    "font:.875rem/1.3 ui-monospace,\"DejaVu Sans Mono\",monospace;"
    "white-space:pre-wrap;overflow-wrap:anywhere}\n"
    // The BBS's sixteen colours, foreground f0-fF and background b0-b7; k
    // blinks.
    ".f0{color:#000}.f1{color:#00a}.f2{color:#0a0}.f3{color:#0aa}"
    ".f4{color:#a00}.f5{color:#a0a}.f6{color:#a50}.f7{color:#aaa}\n"
    ".f8{color:#555}.f9{color:#55f}.fA{color:#5f5}.fB{color:#5ff}"
    ".fC{color:#f55}.fD{color:#f5f}.fE{color:#ff5}.fF{color:#fff}\n"
    ".b0{background:#000}.b1{background:#00a}.b2{background:#0a0}.b3{background:#0aa}"
    ".b4{background:#a00}.b5{background:#a0a}.b6{background:#a50}.b7{background:#aaa}\n"
    ".k{animation:k 1s step-end infinite}\n"
    "@keyframes k{50%{color:transparent}}\n"
    "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<h1>Message archive</h1>\n";

constexpr std::string_view kDocumentEnd = "</body>\n</html>\n";

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The label and the value of a display line ("  To: JOHN DOE"), the label
// without its blanks and colon, the value without trailing blanks.
struct Field {
  std::string_view label;
  std::string_view value;
};

Field SplitField(std::string_view line) {
  const size_t colon = line.find(": ");
  if (colon == std::string_view::npos) return {{}, line};
  std::string_view label = line.substr(0, colon);
  label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
  std::string_view value = line.substr(colon + 2);
  value = value.substr(0, value.find_last_not_of(' ') + 1);
  return {label, value};
}

}  // namespace

const ByteMap& Cp437ToHtml() {
  static const ByteMap map = [] {
    ByteMap built = Cp437TextToUtf8();
    built.Set('<', "&lt;");
    built.Set('>', "&gt;");
    built.Set('&', "&amp;");
    built.Set('"', "&quot;");
    built.Set('\'', "&#39;");
    return built;
  }();
  return map;
}

HtmlWriter::HtmlWriter(BufferedWriter& out) : out_(out), text_(Cp437ToHtml()) {
  out_.Write(kDocumentStart);
}

HtmlWriter::~HtmlWriter() { Finish(); }

void HtmlWriter::WriteEscaped(std::string_view text) { out_.WriteMapped(text, Cp437ToHtml()); }

void HtmlWriter::WriteNumber(int64_t number) {
  std::array<char, 24> digits;
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  out_.Write(std::string_view(digits.data(), static_cast<size_t>(result.ptr - digits.data())));
}

void HtmlWriter::WriteMessageId(int32_t conference, int32_t number) {
  out_.Write("c");
  WriteNumber(conference);
  out_.Write("m");
  WriteNumber(number);
}

bool HtmlWriter::WrittenBefore(int32_t number) const {
  const int64_t bit = int64_t{number} - lowest_;
  return bit >= 0 && static_cast<uint64_t>(bit) < written_.size() &&
         written_[static_cast<size_t>(bit)];
}

void HtmlWriter::MarkWritten(int32_t number) {
  const int64_t bit = int64_t{number} - lowest_;
  if (bit < 0) return;
  const auto slot = static_cast<size_t>(bit);
  if (slot >= written_.size()) written_.resize(slot + 1, false);
  written_[slot] = true;
}

void HtmlWriter::BeginConference(const ConferencePlace& conference) {
  EndConference();
  contents_.push_back({conference.number, std::string(conference.displayName), 0});
  written_.clear();
  lowest_ = conference.lowMessageNumber;
  out_.Write("<section id=\"c");
  WriteNumber(conference.number);
  out_.Write("\">\n<h2>");
  WriteEscaped(conference.displayName);
  out_.Write(" (");
  WriteNumber(conference.number);
  out_.Write(")</h2>\n");
  inConference_ = true;
}

void HtmlWriter::EndConference() {
  if (!inConference_) return;
  out_.Write("</section>\n");
  inConference_ = false;
}

void HtmlWriter::WriteField(std::string_view line) {
  const Field field = SplitField(line);
  out_.Write("<dt>");
  WriteEscaped(field.label);
  out_.Write("</dt><dd>");
  WriteEscaped(field.value);
  out_.Write("</dd>\n");
}

void HtmlWriter::WriteNumberField(const MessageLayout& message) {
  out_.Write("<dt>Number</dt><dd>");
  WriteNumber(message.storedNumber);
  out_.Write(" of ");
  WriteNumber(message.conference.highMessageNumber);
  out_.Write(" (Refer# ");
  if (message.reference <= 0) {
    out_.Write("NONE");
  } else if (WrittenBefore(message.reference)) {
    out_.Write("<a href=\"#");
    WriteMessageId(message.conference.number, message.reference);
    out_.Write("\">");
    WriteNumber(message.reference);
    out_.Write("</a>");
  } else {
    WriteNumber(message.reference);
  }
  out_.Write(")</dd>\n");
}

void HtmlWriter::WriteHeaderFields(const MessageLayout& message) {
  const HeaderLines& lines = message.lines;
  out_.Write("<dl>\n");
  WriteField(lines.date);
  WriteNumberField(message);
  WriteField(lines.to);
  WriteField(lines.from);
  WriteField(lines.subject);
  if (message.style == HeaderStyle::kLong) {
    WriteField(lines.read);
    WriteField(lines.status);
    WriteField(lines.readType);
  } else if (!message.privateMark.empty()) {
    WriteField(lines.status);
  }
  out_.Write("</dl>\n");
}

void HtmlWriter::WriteTextLine(std::span<const ColourRun> runs) {
  int shown = kNoColour;
  for (const ColourRun& run : runs) {
    if (run.colour != shown) {
      if (shown != kNoColour) out_.Write("</span>");
      if (run.colour != kNoColour) {
        const int background = run.colour >> 4;
        const char classes[] = {
            'f', kHexDigits[run.colour & 0x0F], ' ', 'b', kHexDigits[background & 7], ' ', 'k'};
        out_.Write("<span class=\"");
        out_.Write(std::string_view(classes, background & 8 ? 7 : 5));
        out_.Write("\">");
      }
      shown = run.colour;
    }
    WriteEscaped(run.text);
  }
  if (shown != kNoColour) out_.Write("</span>");
}

void HtmlWriter::WriteText(const MessageLayout& message) {
  // The line end right after <pre> is no text: an empty first line stays.
  out_.Write("<pre>\n");
  text_.Write(out_, WithoutPadding(message.text(), message.separator), message.separator,
              [&](std::span<const ColourRun> runs) { WriteTextLine(runs); });
  out_.Write("</pre>\n");
}

void HtmlWriter::Write(const MessageLayout& message) {
  if (finished_) return;
  if (!inConference_ || contents_.back().conference != message.conference.number) {
    BeginConference(message.conference);
  }
  out_.Write("<article id=\"");
  WriteMessageId(message.conference.number, message.number);
  if (message.privateMark.empty()) {
    out_.Write("\">\n");
  } else {
    out_.Write("\" class=\"private\">\n<p class=\"private\">");
    WriteEscaped(message.privateMark);
    out_.Write("</p>\n");
  }
  if (message.style != HeaderStyle::kNone) WriteHeaderFields(message);
  WriteText(message);
  out_.Write("</article>\n");
  MarkWritten(message.number);
  ++contents_.back().messages;
}

void HtmlWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  EndConference();
  out_.Write("<nav id=\"contents\">\n<h2>Contents</h2>\n");
  if (contents_.empty()) {
    out_.Write("<p>No messages.</p>\n");
  } else {
    out_.Write("<ul>\n");
    for (const ContentsEntry& entry : contents_) {
      out_.Write("<li><a href=\"#c");
      WriteNumber(entry.conference);
      out_.Write("\">");
      WriteEscaped(entry.name);
      out_.Write(" (");
      WriteNumber(entry.conference);
      out_.Write(")</a>: ");
      WriteNumber(entry.messages);
      out_.Write(entry.messages == 1 ? " message</li>\n" : " messages</li>\n");
    }
    out_.Write("</ul>\n");
  }
  out_.Write("</nav>\n");
  out_.Write(kDocumentEnd);
}

}  // namespace quill
