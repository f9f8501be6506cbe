#include "run/tokenizer.h"

#include "platform/ascii_case.h"

namespace quill {
namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string TypedArgumentText(std::string_view rebuiltArgumentText) {
  std::string_view text = rebuiltArgumentText;
  size_t first = text.find_first_not_of(kBlank);
  text.remove_prefix(first == std::string_view::npos ? text.size() : first);
  return std::string(text.substr(0, text.find('\r')));
}

std::string PrepareArgumentText(std::string_view rebuiltArgumentText) {
  return UpperAscii(TypedArgumentText(rebuiltArgumentText));
}

bool TokenizeCommandLine(std::string_view typedArgumentText, CommandTokens& tokens) {
  tokens.tokens.clear();
  tokens.typed.clear();
  std::string_view text = typedArgumentText;
  size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return true;
  text = text.substr(first, text.find_last_not_of(kBlank) - first + 1);

  std::vector<std::string>& typed = tokens.typed;
  bool too_many = false;
  auto start_token = [&](char c) {
    if (typed.size() == CommandTokens::kMaxTokens) {
      too_many = true;
      return;
    }
    typed.emplace_back(1, c);
  };

  typed.emplace_back(1, text[0]);
  bool inside_quotes = false;
  bool blank_seen = false;
  for (size_t i = 1; i < text.size() && !too_many; ++i) {
    char c = text[i];
    if (inside_quotes) {
      typed.back().push_back(c);
      if (c == kQuote) inside_quotes = false;
    } else if (c == kBlank) {
      blank_seen = true;
    } else if (c == '-' && i + 1 < text.size() && IsDigit(text[i + 1])) {
      typed.back().push_back(c);
    } else if (c == '-' && i > 1 && text[i - 1] != kBlank) {
      // A hyphen inside a word (a path such as /srv/x-y/out.txt, a file
      // MY-FILE.TXT) stays part of it: the host's shell hands over whole
      // words, and splitting one would name another file. Only the mode
      // letter may be followed directly by an option (I-C5).
      typed.back().push_back(c);
    } else if (c == '-') {
      start_token(c);
      blank_seen = false;
    } else {
      if (blank_seen) {
        start_token(c);
        blank_seen = false;
      } else {
        typed.back().push_back(c);
      }
      if (c == kQuote) inside_quotes = true;
    }
  }
  for (const std::string& token : typed) tokens.tokens.push_back(UpperAscii(token));
  return !too_many;
}

}  // namespace quill
