#include "run/ignored_arguments.h"

#include <algorithm>
#include <string_view>

#include "platform/ascii_case.h"
#include "run/options.h"

namespace quill {
namespace {

// The program's long options, each written with two hyphens.
constexpr std::string_view kLongOptions[] = {"utf8",  "ansi", "html", "private", "dry-run",
                                             "quiet", "once", "json", "help",    "version"};

// The long option that `token` spells with one hyphen in place of two, the
// quotes the host adaptation put around an option's value left out
// ("-U\"TF8\"" spells utf8); empty for none.
std::string_view SpelledLongOption(std::string_view token) {
  std::string letters;
  std::copy_if(token.begin(), token.end(), std::back_inserter(letters),
               [](char c) { return c != '"' && c != kTokenFiller; });
  if (letters.size() < 2 || letters[0] != '-' || letters[1] == '-') return {};
  for (std::string_view name : kLongOptions) {
    if (EqualFoldingAsciiCase(std::string_view(letters).substr(1), name)) return name;
  }
  return {};
}

// A leftover token as the user typed it: the argument it stands for when the
// token is a whole argument, else its own text; without the filler of a
// one-character token.
std::string AsTyped(const Run& run, std::string typed) {
  if (!typed.empty() && typed.back() == kTokenFiller) typed.pop_back();
  for (const CommandArgument& argument : run.arguments) {
    if (argument.rebuilt == typed) return argument.typed;
  }
  return typed;
}

}  // namespace

std::vector<std::string> IgnoredArgumentLines(const Run& run, const CommandTokens& tokens,
                                              const std::vector<TakenOption>& taken) {
  std::vector<std::string> lines;
  std::string ignored;
  std::vector<std::string> spelled;
  for (size_t i = 1; i < tokens.tokens.size(); ++i) {
    if (tokens.tokens[i] == kOptionMarker) continue;
    const std::string word = AsTyped(run, tokens.typed[i]);
    ignored += (ignored.empty() ? "" : " ") + word;
    if (std::string_view name = SpelledLongOption(tokens.tokens[i]); !name.empty()) {
      spelled.push_back(word + " is no option of mode " + run.settings.mode +
                        "; the long option is --" + std::string(name));
    }
  }
  if (!ignored.empty()) {
    const std::string file =
        run.settings.mode == "I" ? "one text file or @list" : "one output file";
    lines.push_back("ignored: " + ignored + " (mode " + run.settings.mode +
                    " takes each of its own options once, and " + file + "; see quillpcb --help)");
  }
  for (const TakenOption& option : taken) {
    // Only an option of one letter can take a long option's name whole.
    if (option.name.size() != 2) continue;
    const std::string_view name = SpelledLongOption(option.token);
    if (name.empty()) continue;
    // A quoted value shows as the option reads it (-U"TF8"); any other is
    // named apart from the option (-A with the value NSI).
    std::string read = option.name;
    if (!option.flag && option.token[option.name.size()] == '"') {
      read = option.token;
    } else if (!option.flag) {
      read += " with the value " + option.token.substr(option.name.size());
    }
    lines.push_back("-" + std::string(name) + " is read as " + read + "; the long option is --" +
                    std::string(name));
  }
  lines.insert(lines.end(), spelled.begin(), spelled.end());
  return lines;
}

}  // namespace quill
