#include "run/options.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_probes.h"
#include "platform/standard_input_files.h"
#include "run/ignored_arguments.h"
#include "run/problem_report.h"
#include "run/show_help.h"

namespace quill {
namespace {

// A token as an option reads it: upper case, as typed, and whether it carries
// the filler.
struct Token {
  const std::string& upper;
  const std::string& typed;
  bool padded;
};

// Tokens 2 and up as the options see them: one-character tokens carry the
// filler, taken tokens are replaced by the marker (in both letter cases).
class OptionTokens {
 public:
  // Appends the filler to every one-character token from token 2 on.
  explicit OptionTokens(CommandTokens& tokens) : tokens_(tokens) {
    padded_.assign(tokens_.tokens.size(), false);
    for (size_t i = 1; i < tokens_.tokens.size(); ++i) {
      if (tokens_.tokens[i].size() == 1) {
        tokens_.tokens[i].push_back(kTokenFiller);
        tokens_.typed[i].push_back(kTokenFiller);
        padded_[i] = true;
      }
    }
  }

  // The first token from token 2 on that passes `test`, replaced by the
  // marker once `take` has read it for the option `name` (a `flag`). False
  // when no token passes.
  template <typename Test, typename Take>
  bool TakeFirst(std::string_view name, bool flag, Test test, Take take) {
    for (size_t i = 1; i < tokens_.tokens.size(); ++i) {
      if (!test(std::string_view(tokens_.tokens[i]))) continue;
      take(Token{tokens_.tokens[i], tokens_.typed[i], padded_[i]});
      taken_.push_back({std::string(name), tokens_.tokens[i], flag});
      tokens_.tokens[i] = kOptionMarker;
      tokens_.typed[i] = kOptionMarker;
      return true;
    }
    return false;
  }

  // An option whose value is the rest of the token after its name;
  // `typed_token` receives the whole token as typed.
  void Rest(std::string_view name, size_t min_length, std::string& field,
            std::string* typed_token = nullptr) {
    TakeFirst(
        name, false, [&](std::string_view token) { return HasPrefix(token, name, min_length); },
        [&](const Token& token) {
          field = token.upper.substr(name.size());
          if (typed_token != nullptr) *typed_token = token.typed;
        });
  }

  // An option whose value stands between the two characters that follow the
  // name and the last character (meant to be quotes, not verified).
  // True when a token was taken.
  bool Quoted(std::string_view name, std::string& field, std::string* typed_field = nullptr) {
    return TakeFirst(
        name, false,
        [&](std::string_view token) { return HasPrefix(token, name, name.size() + 2); },
        [&](const Token& token) {
          field = QuotedValue(token.upper, name);
          if (typed_field != nullptr) *typed_field = QuotedValue(token.typed, name);
        });
  }

  // A name filter of mode O: the quoted name, or with the bare option name
  // `bare_value`, which sets `bare`.
  void NameFilter(std::string_view name, std::string_view bare_value, std::string& field,
                  bool& bare) {
    TakeFirst(
        name, false,
        [&](std::string_view token) {
          return HasPrefix(token, name, name.size() + 2) || token == name;
        },
        [&](const Token& token) {
          bare = token.upper == name;
          field = bare ? std::string(bare_value) : QuotedValue(token.upper, name);
        });
  }

  // A flag taken by the first token that begins with its name.
  bool FlagPrefix(std::string_view name) {
    return TakeFirst(
        name, true, [&](std::string_view token) { return token.starts_with(name); },
        [](const Token&) {});
  }

  // A flag taken only by the token that is exactly its name.
  bool FlagExact(std::string_view name) {
    return TakeFirst(
        name, true, [&](std::string_view token) { return token == name; }, [](const Token&) {});
  }

  // The file argument: the first token that is neither an option nor taken;
  // with `dash`, a lone "-" is one too. A one-character name is given without
  // the filler it carried while the options were parsed.
  void File(std::string& field, std::string* typed_field = nullptr, bool dash = false) {
    TakeFirst(
        "", false,
        [dash](std::string_view token) {
          return (token[0] != '-' && token[0] != kTokenFiller) ||
                 (dash && token == std::string{'-', kTokenFiller});
        },
        [&](const Token& token) {
          const size_t length = token.upper.size() - (token.padded ? 1 : 0);
          field = token.upper.substr(0, length);
          if (typed_field != nullptr) *typed_field = token.typed.substr(0, length);
        });
  }

  // Each token taken, with the option that took it.
  const std::vector<TakenOption>& taken() const { return taken_; }

 private:
  static bool HasPrefix(std::string_view token, std::string_view name, size_t min_length) {
    return token.starts_with(name) && token.size() >= min_length;
  }

  // Positions name + 2 to length - 1 (1-based) of a token of at least
  // name + 2 characters.
  static std::string QuotedValue(const std::string& token, std::string_view name) {
    return token.substr(name.size() + 1, token.size() - name.size() - 2);
  }

  CommandTokens& tokens_;
  std::vector<bool> padded_;
  std::vector<TakenOption> taken_;
};

// `name` without the double quotes that keep a name with blanks together.
std::string_view Unquoted(std::string_view name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = name.substr(1, name.size() - 2);
  }
  return name;
}

// The file name that the token `typed` gives, `prefix_length` bytes ("@",
// "-A", "-I@") left out: the argument as the host handed it over, byte for
// byte, when the token is a whole argument; else the token's own text.
std::string TypedFileName(const Run& run, std::string_view typed, size_t prefix_length) {
  for (const CommandArgument& argument : run.arguments) {
    if (argument.rebuilt == typed && argument.typed.size() >= prefix_length) {
      return argument.typed.substr(prefix_length);
    }
  }
  return std::string(Unquoted(typed.substr(std::min(prefix_length, typed.size()))));
}

// The path under which the file system opens a typed file name. A name with
// a drive letter or a backslash is a DOS path through the drive map; any
// other is a host name.
std::string OpenablePath(Run& run, const std::string& name) {
  const bool has_drive = name.size() >= 2 && name[1] == ':' &&
                         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (has_drive || name.find('\\') != std::string::npos) return name;
  return run.host.files.HostNamePath(name);
}

// An "@" and a file name, or a file name: the same with the name replaced by
// its openable path.
std::string OpenableSpec(Run& run, std::string_view typed, std::string_view prefix) {
  return std::string(prefix) + OpenablePath(run, TypedFileName(run, typed, prefix.size()));
}

// Notes, for standard error, the tokens no option took beside the file
// argument and those an option of one letter took for a long option.
void NoteIgnoredArguments(Run& run, const OptionTokens& tokens) {
  run.state.commandLineNotes = IgnoredArgumentLines(run, run.tokens, tokens.taken());
}

void ParseImportOptions(Run& run, OptionTokens& tokens) {
  RunSettings& s = run.settings;
  std::string typed;
  tokens.Rest("-I", 3, s.tagline, &typed);
  if (s.tagline.starts_with('@')) s.tagline = OpenableSpec(run, typed, "-I@").substr(2);
  tokens.Quoted("-S", s.subject);
  tokens.Quoted("-F", s.fromName);
  tokens.Quoted("-T", s.toName);
  tokens.Rest("-A", 2, s.attachFile, &typed);
  if (!s.attachFile.empty()) s.attachFile = OpenablePath(run, TypedFileName(run, typed, 2));
  s.receiverOnly = tokens.FlagPrefix("-R");
  s.echo = tokens.FlagPrefix("-E");
  s.useFileDate = tokens.FlagPrefix("-D");
  tokens.Rest("-C", 2, s.conferenceSpec);
  tokens.Rest("-X", 2, s.pcboardDatPath);
  tokens.File(s.inputSpec, &typed, true);
  NoteIgnoredArguments(run, tokens);

  if (s.inputSpec.empty()) {
    run.state.refusalDetail =
        "give the text file to post, @ and a file that lists the texts, or - for standard input";
    ShowInputHelp(run, "INPUT FILE(S) PARAMETER MISSING");
  }
  // "-" is the text on standard input, "@-" the list.
  if (typed == "-" || typed == "@-") {
    s.inputSpec = typed.substr(0, typed.size() - 1) + std::string(kStandardInputPath);
  } else {
    s.inputSpec = OpenableSpec(run, typed, s.inputSpec.starts_with('@') ? "@" : "");
  }
  std::string_view file = s.inputSpec;
  if (file.starts_with('@')) file.remove_prefix(1);
  if (!FileExistsNotEmpty(run.host.files, file)) {
    run.state.refusalDetail = DescribeUnreadableFile(run.host.files, file);
    ShowInputHelp(run, "UNABLE TO LOCATE MESSAGE INPUT FILE OR FILE EMPTY");
  }
}

// The long options that choose the form of the export's output file.
struct OutputFormFlags {
  bool utf8;
  bool ansi;
  bool html;
};

// The form the flags choose, the BBS's own without any. More than one, or
// an HTML document appended to another file (-A), ends the run on the output
// help screen.
OutputForm ChooseOutputForm(Run& run, const OutputFormFlags& flags) {
  if (flags.utf8 + flags.ansi + flags.html > 1) {
    std::string given;
    for (const auto& [flag, name] :
         {std::pair{flags.utf8, "--utf8"}, std::pair{flags.ansi, "--ansi"},
          std::pair{flags.html, "--html"}}) {
      if (flag) given += (given.empty() ? "" : " and ") + std::string(name);
    }
    run.state.refusalDetail = given + " were given; give one of them";
    ShowOutputHelp(run, "CHOOSE ONE OF --UTF8, --ANSI AND --HTML");
  }
  if (flags.html && run.settings.appendOutput) {
    run.state.refusalDetail =
        "an HTML document is whole and cannot be appended to; write each export to a file of "
        "its own";
    ShowOutputHelp(run, "-A AND --HTML CANNOT BE COMBINED");
  }
  if (flags.utf8) return OutputForm::kUtf8;
  if (flags.ansi) return OutputForm::kAnsi;
  if (flags.html) return OutputForm::kHtml;
  return OutputForm::kBbs;
}

void ParseExportOptions(Run& run, OptionTokens& tokens) {
  RunSettings& s = run.settings;
  const OutputFormFlags forms{tokens.FlagExact("--UTF8"), tokens.FlagExact("--ANSI"),
                              tokens.FlagExact("--HTML")};
  s.keepPrivate = tokens.FlagExact("--PRIVATE");
  tokens.Rest("-C", 3, s.conferenceSpec);
  tokens.Rest("-M", 3, s.messageSpec);
  tokens.Quoted("-TS", s.textFilter);
  s.userNamed = tokens.Quoted("-U", s.userName);
  // The bare filters take the name given with -U; -F and -T fall back to the
  // sysop when that name is empty.
  tokens.NameFilter("-FT", s.userName, s.fromOrToFilter, s.fromOrToIsUserName);
  const std::string bare_name = s.userName.empty() ? std::string("SYSOP") : s.userName;
  tokens.NameFilter("-F", bare_name, s.fromFilter, s.fromIsUserName);
  tokens.NameFilter("-T", bare_name, s.toFilter, s.toIsUserName);
  tokens.TakeFirst(
      "-SET", false, [](std::string_view token) { return token.starts_with("-SET"); },
      [&](const Token& token) {
        s.setPointers = token.upper == "-SET" ? std::string("SET") : token.upper.substr(4);
      });
  s.longHeader = tokens.FlagExact("-LONG");
  s.readBackward = tokens.FlagExact("-L");
  tokens.Quoted("-Z", s.archiverCommand, &s.archiverCommandTyped);
  s.appendOutput = tokens.FlagExact("-A");
  tokens.Rest("-X", 2, s.pcboardDatPath);
  s.noHeader = tokens.FlagExact("-NOH");
  tokens.File(s.outputFile, &s.outputFileTyped);
  NoteIgnoredArguments(run, tokens);

  s.outputForm = ChooseOutputForm(run, forms);
  if (s.keepPrivate && s.userNamed) {
    // An export for a user shows what that user may read, whatever the
    // options: --private cannot widen it.
    run.state.refusalDetail =
        "-U makes the export for that user, who sees only the private messages they may read "
        "(the sysop, every message); --private keeps them in an export without -U";
    ShowOutputHelp(run, "-U AND --PRIVATE CANNOT BE COMBINED");
  }
  if (s.outputFile.empty()) {
    run.state.refusalDetail = "give the name of the file to write the messages to";
    ShowOutputHelp(run, "OUTPUT FILE PARAMETER MISSING");
  }
  s.outputFile = Unquoted(s.outputFile);
  s.outputFileTyped = OpenableSpec(run, s.outputFileTyped, "");
  // The host creates the file under the name as typed.
  if (!CanCreateFile(run.host.files, s.outputFileTyped)) {
    run.state.refusalDetail = DescribeUncreatableFile(run.host.files, s.outputFileTyped);
    ShowOutputHelp(run, "CANNOT CREATE FILE " + s.outputFile);
  }
}

}  // namespace

void ParseOptions(Run& run) {
  // The options for scripts were taken from the command line before.
  const ScriptOptions script = run.settings.script;
  run.settings = RunSettings{};
  run.settings.script = script;
  run.settings.mode = run.tokens.tokens.front();
  OptionTokens tokens(run.tokens);
  if (run.settings.mode == "I") {
    ParseImportOptions(run, tokens);
  } else {
    ParseExportOptions(run, tokens);
  }
}

namespace {

// Sets the option for scripts that `word` names; false when it names none.
bool TakeScriptOption(std::string_view word, ScriptOptions& options) {
  const std::pair<std::string_view, bool ScriptOptions::*> kNames[] = {
      {"--dry-run", &ScriptOptions::dryRun},
      {"--quiet", &ScriptOptions::quiet},
      {"--once", &ScriptOptions::once},
      {"--json", &ScriptOptions::json},
  };
  for (const auto& [name, flag] : kNames) {
    if (EqualFoldingAsciiCase(word, name)) {
      options.*flag = true;
      return true;
    }
  }
  return false;
}

}  // namespace

ScriptOptions TakeScriptOptions(CommandLine& commandLine) {
  ScriptOptions options;
  if (commandLine.arguments.empty()) {
    // A command line given as text alone: its words, blanks inside double
    // quotes kept.
    std::string kept;
    const std::string& text = commandLine.text;
    bool quoted = false;
    for (size_t i = 0; i < text.size();) {
      if (text[i] == ' ') {
        kept += text[i++];
        continue;
      }
      const size_t start = i;
      for (; i < text.size() && (quoted || text[i] != ' '); ++i) {
        if (text[i] == '"') quoted = !quoted;
      }
      const std::string_view word = std::string_view(text).substr(start, i - start);
      if (!TakeScriptOption(word, options)) kept += word;
    }
    commandLine.text = std::move(kept);
    return options;
  }
  std::vector<CommandArgument> kept;
  for (const CommandArgument& argument : commandLine.arguments) {
    if (!TakeScriptOption(argument.typed, options)) kept.push_back(argument);
  }
  if (kept.size() == commandLine.arguments.size()) return options;
  // Typed before the mode, an option for scripts kept the arguments from
  // being taken in the mode's way: without it, they are.
  if (TakeScriptOption(commandLine.arguments.front().typed, options)) {
    std::vector<std::string> words;
    for (const CommandArgument& argument : kept) words.push_back(argument.rebuilt);
    std::vector<CommandArgument> rebuilt = RebuildArguments(words);
    for (size_t i = 0; i < rebuilt.size(); ++i) rebuilt[i].typed = kept[i].typed;
    kept = std::move(rebuilt);
  }
  commandLine.arguments = std::move(kept);
  commandLine.text.clear();
  for (const CommandArgument& argument : commandLine.arguments) {
    if (!commandLine.text.empty()) commandLine.text += ' ';
    commandLine.text += argument.rebuilt;
  }
  return options;
}

}  // namespace quill
