// The argument text of the command line, rebuilt from argv.
//
// The host shell has already split and unquoted what the user typed. The
// tokenizer expects the text as typed at the DOS prompt, where the values of
// some options stand in double quotes, so those quotes are put back.
#ifndef QUILLPCB_PLATFORM_ARGV_TEXT_H_
#define QUILLPCB_PLATFORM_ARGV_TEXT_H_

#include <string>
#include <vector>

namespace quill {

// Joins the arguments after the program name (already in code page 437) with
// one blank. The mode comes from the first argument ("I" or "O", either
// case). An argument that is a value option whose value is written in double
// quotes at the DOS prompt (mode I: -S, -F, -T, and -I unless its value
// starts with "@"; mode O: -TS, -U, -FT, -F, -T, -Z), that carries a value and
// holds no double quote at all, gets its value wrapped in double quotes:
// "-SHELLO WORLD" becomes -S"HELLO WORLD". Option names match whatever their
// case, the longest name first. Arguments holding a double quote are taken as
// they stand. The letters keep the case they were typed in.
std::string RebuildArgumentText(const std::vector<std::string>& arguments);

// argv[1] to argv[argc - 1], read as UTF-8 and converted to code page 437
// (characters it cannot hold become "?"), then rebuilt as above.
std::string ArgumentTextFromArgv(int argc, const char* const* argv);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_ARGV_TEXT_H_
