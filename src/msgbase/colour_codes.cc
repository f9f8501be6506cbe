#include "msgbase/colour_codes.h"

#include <array>
#include <cstring>

namespace quill {
namespace {

constexpr uint8_t kRememberCode = 0x00;
constexpr uint8_t kReturnCode = 0xFF;

// The value of a hex digit, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The macros that act at display time and show nothing, without their "@"s.
constexpr std::array<std::string_view, 12> kActionMacros = {"CLS",  "BEEP",     "MORE",   "PAUSE",
                                                            "WAIT", "POFF",     "PON",    "QOFF",
                                                            "QON",  "AUTOMORE", "CLREOL", "HANGUP"};
// Action macros with a number: "@POS:nn@", "@DELAY:nn@".
constexpr std::array<std::string_view, 2> kNumberedActionMacros = {"POS:", "DELAY:"};
constexpr size_t kMaxMacroDigits = 3;
// The longest action macro, "@DELAY:nnn@": the closing "@" is looked for no
// further, so a line full of "@" is read in linear time.
constexpr size_t kMaxActionMacroLength = 11;

bool IsDigits(std::string_view text) {
  if (text.empty() || text.size() > kMaxMacroDigits) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The length of the action macro that starts `text` (at its "@"), or 0.
size_t ActionMacroLength(std::string_view text) {
  const size_t close = text.substr(0, kMaxActionMacroLength).find('@', 1);
  if (close == std::string_view::npos) return 0;
  const std::string_view name = text.substr(1, close - 1);
  for (std::string_view macro : kActionMacros) {
    if (name == macro) return close + 1;
  }
  for (std::string_view macro : kNumberedActionMacros) {
    if (name.starts_with(macro) && IsDigits(name.substr(macro.size()))) return close + 1;
  }
  return 0;
}

}  // namespace

void ColourCodeReader::ReadLine(std::string_view line, std::vector<ColourRun>& runs) {
  runs.clear();
  size_t text_start = 0;
  size_t at = 0;
  while (true) {
    const void* found =
        at < line.size() ? std::memchr(line.data() + at, '@', line.size() - at) : nullptr;
    if (found == nullptr) break;
    at = static_cast<size_t>(static_cast<const char*>(found) - line.data());
    const std::string_view rest = line.substr(at);
    size_t length = 0;
    int code = -1;
    if (rest.size() >= 4 && rest[1] == 'X' && HexDigit(rest[2]) >= 0 && HexDigit(rest[3]) >= 0) {
      code = HexDigit(rest[2]) * 16 + HexDigit(rest[3]);
      length = 4;
    } else {
      length = ActionMacroLength(rest);
    }
    if (length == 0) {
      ++at;  // an "@" of the text
      continue;
    }
    if (at > text_start) runs.push_back({line.substr(text_start, at - text_start), colour_});
    if (code == kRememberCode) {
      remembered_ = colour_;
    } else if (code == kReturnCode) {
      colour_ = remembered_;
    } else if (code >= 0) {
      colour_ = code;
    }
    at += length;
    text_start = at;
  }
  if (text_start < line.size()) runs.push_back({line.substr(text_start), colour_});
}

}  // namespace quill
