// The argument text of the command line, rebuilt from argv.
//
// The host shell has already split and unquoted what the user typed. The
// tokenizer expects the text as typed at the DOS prompt, where the values of
// some options stand in double quotes, so those quotes are put back. A file
// name holding a blank is put in double quotes too, so that it stays one
// token; each argument is kept beside its place in the text, as typed, for
// the file names that reach the host byte for byte.
#ifndef QUILLPCB_PLATFORM_ARGV_TEXT_H_
#define QUILLPCB_PLATFORM_ARGV_TEXT_H_

#include <string>
#include <vector>

namespace quill {

// One argument: as it stands in the rebuilt text (code page 437, requoted)
// and as the host handed it over.
struct CommandArgument {
  std::string rebuilt;
  std::string typed;
};

// The rebuilt argument text with the arguments it was joined from.
struct CommandLine {
  std::string text;
  std::vector<CommandArgument> arguments;
};

// Joins the arguments after the program name (already in code page 437) with
// one blank. The mode comes from the first argument ("I" or "O", either
// case). An argument that is a value option whose value is written in double
// quotes at the DOS prompt (mode I: -S, -F, -T, and -I unless its value
// starts with "@"; mode O: -TS, -U, -FT, -F, -T, -Z), that carries a value and
// holds no double quote at all, gets its value wrapped in double quotes:
// "-SHELLO WORLD" becomes -S"HELLO WORLD". Option names match whatever their
// case, the longest name first. Arguments holding a double quote are taken as
// they stand. The letters keep the case they were typed in. An argument that
// holds a blank and no double quote and names a file (mode I: the input file,
// "@" and a list file, -A and -I@ values; mode O: the output file) gets the
// name wrapped in double quotes: "@My List" becomes @"My List".
std::string RebuildArgumentText(const std::vector<std::string>& arguments);

// Each argument rebuilt as above, beside the argument as given.
std::vector<CommandArgument> RebuildArguments(const std::vector<std::string>& arguments);

// argv[1] to argv[argc - 1], read as UTF-8 and converted to code page 437
// (characters it cannot hold become "?"), then rebuilt as above; each
// argument's typed form keeps argv's bytes.
CommandLine CommandLineFromArgv(int argc, const char* const* argv);

// The text of CommandLineFromArgv.
std::string ArgumentTextFromArgv(int argc, const char* const* argv);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_ARGV_TEXT_H_
