#include "platform/argv_text.h"

#include <array>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace quill {
namespace {

// Longest names first, so that an argument is taken as the option that the
// option parser reads it as ("-TSxyz" is -TS, not -T).
constexpr std::array<std::string_view, 4> kQuotedImportOptions = {"-S", "-F", "-T", "-I"};
constexpr std::array<std::string_view, 6> kQuotedExportOptions = {"-TS", "-FT", "-U",
                                                                  "-F",  "-T",  "-Z"};

template <size_t N>
std::string_view QuotedOptionOf(std::string_view argument,
                                const std::array<std::string_view, N>& options) {
  for (std::string_view name : options) {
    if (argument.size() >= name.size() &&
        EqualFoldingAsciiCase(argument.substr(0, name.size()), name)) {
      return name;
    }
  }
  return {};
}

// The length of what precedes a file name in an argument that names one;
// npos when the argument names no file.
size_t FileNameStart(std::string_view argument, char mode) {
  if (!argument.starts_with('-')) return argument.starts_with('@') && mode == 'I' ? 1 : 0;
  if (mode != 'I' || argument.size() < 2) return std::string_view::npos;
  const char letter = UpperAsciiLetter(argument[1]);
  if (letter == 'A') return 2;
  if (letter == 'I' && argument.size() > 2 && argument[2] == '@') return 3;
  return std::string_view::npos;
}

// The argument as it is typed at the DOS prompt in the given mode.
std::string RequotedArgument(std::string_view argument, char mode) {
  if (argument.find('"') != std::string_view::npos) return std::string(argument);
  if (argument.find(' ') != std::string_view::npos) {
    const size_t name_start = FileNameStart(argument, mode);
    if (name_start != std::string_view::npos) {
      return std::string(argument.substr(0, name_start)) + '"' +
             std::string(argument.substr(name_start)) + '"';
    }
  }
  std::string_view option = mode == 'I' ? QuotedOptionOf(argument, kQuotedImportOptions)
                                        : QuotedOptionOf(argument, kQuotedExportOptions);
  if (option.empty() || argument.size() == option.size()) return std::string(argument);
  std::string_view value = argument.substr(option.size());
  // A tagline read from a tag file is written without quotes.
  if (mode == 'I' && option == "-I" && value.front() == '@') return std::string(argument);
  std::string requoted(argument.substr(0, option.size()));
  requoted += '"';
  requoted += value;
  requoted += '"';
  return requoted;
}

}  // namespace

std::vector<CommandArgument> RebuildArguments(const std::vector<std::string>& arguments) {
  char mode = 0;
  if (!arguments.empty() && arguments.front().size() == 1) {
    char letter = UpperAsciiLetter(arguments.front().front());
    if (letter == 'I' || letter == 'O') mode = letter;
  }
  std::vector<CommandArgument> rebuilt;
  for (size_t i = 0; i < arguments.size(); ++i) {
    // The mode itself is never requoted.
    rebuilt.push_back({mode != 0 && i > 0 ? RequotedArgument(arguments[i], mode) : arguments[i],
                       arguments[i]});
  }
  return rebuilt;
}

namespace {

std::string JoinRebuilt(const std::vector<CommandArgument>& arguments) {
  std::string text;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += arguments[i].rebuilt;
  }
  return text;
}

}  // namespace

std::string RebuildArgumentText(const std::vector<std::string>& arguments) {
  return JoinRebuilt(RebuildArguments(arguments));
}

CommandLine CommandLineFromArgv(int argc, const char* const* argv) {
  std::vector<std::string> converted;
  for (int i = 1; i < argc; ++i) converted.push_back(Utf8ToCp437(argv[i]));
  CommandLine line;
  line.arguments = RebuildArguments(converted);
  for (size_t i = 0; i < line.arguments.size(); ++i) line.arguments[i].typed = argv[i + 1];
  line.text = JoinRebuilt(line.arguments);
  return line;
}

std::string ArgumentTextFromArgv(int argc, const char* const* argv) {
  return CommandLineFromArgv(argc, argv).text;
}

}  // namespace quill
