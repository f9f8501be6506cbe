// What the option parser passed over or read otherwise than meant, told on
// standard error: the run itself goes on exactly as the command line reads
// (unknown options and arguments beyond the mode's file are ignored), but a
// typing error should not pass in silence.
#ifndef QUILLPCB_RUN_IGNORED_ARGUMENTS_H_
#define QUILLPCB_RUN_IGNORED_ARGUMENTS_H_

#include <string>
#include <vector>

#include "run/run_context.h"

namespace quill {

// A token an option of one or more letters took: the option's name ("-U"),
// the token as the option read it (upper case, "-U\"TF8\""), and whether the
// option is a flag (its value is no part of the token's meaning).
struct TakenOption {
  std::string name;
  std::string token;
  bool flag = false;
};

// The lines for standard error, without the program's name, once the
// options of `mode` ("I" or "O") have taken their tokens (`tokens` then
// holds the marker for each): one naming every token left over, unknown
// options and arguments beyond the mode's file alike, as typed; and one for
// each token that spells a long option with a single hyphen ("-utf8"), read
// as an option of one letter or ignored. Empty when there is nothing to say.
std::vector<std::string> IgnoredArgumentLines(const Run& run, const CommandTokens& tokens,
                                              const std::vector<TakenOption>& taken);

}  // namespace quill

#endif  // QUILLPCB_RUN_IGNORED_ARGUMENTS_H_
