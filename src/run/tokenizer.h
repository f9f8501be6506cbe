// The command line as the program works on it: the argument text and its
// split into tokens.
#ifndef QUILLPCB_RUN_TOKENIZER_H_
#define QUILLPCB_RUN_TOKENIZER_H_

#include <string>
#include <string_view>

#include "run/run_context.h"

namespace quill {

// The argument text in the letter case it was typed: leading blanks removed,
// cut at the first carriage return. Trailing blanks stay.
std::string TypedArgumentText(std::string_view rebuiltArgumentText);

// The argument text the run works on and the error log shows: the typed text
// with the letters a to z upper-cased (no other byte changes).
std::string PrepareArgumentText(std::string_view rebuiltArgumentText);

// Splits the typed argument text into `tokens.typed` and, upper-cased, into
// `tokens.tokens` (upper-casing never moves a token boundary, so the two
// lists match token for token). Blanks outside double quotes separate tokens,
// a hyphen opens a new token unless a digit follows it, and quoted text keeps
// its blanks and quotes. Returns false when the line holds more than
// CommandTokens::kMaxTokens tokens; the lists then hold the first ones only.
bool TokenizeCommandLine(std::string_view typedArgumentText, CommandTokens& tokens);

}  // namespace quill

#endif  // QUILLPCB_RUN_TOKENIZER_H_
