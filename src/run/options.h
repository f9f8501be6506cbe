// The option parser: the command-line tokens of either mode become the run's
// settings.
#ifndef QUILLPCB_RUN_OPTIONS_H_
#define QUILLPCB_RUN_OPTIONS_H_

#include <string_view>

#include "run/run_context.h"

namespace quill {

// Appended to every one-character token (from token 2 on) before the options
// are parsed.
inline constexpr char kTokenFiller = '\xB0';
// Replaces a token once an option has taken it, so that no later option and
// no search for the file argument sees it again.
inline constexpr std::string_view kOptionMarker = "\xB0\xB0\xB0\xB0";

// Parses tokens 2 and up of the run's mode (token 1, "I" or "O") into
// run.settings, each option taking the first token that fits it, in the
// mode's fixed order. Checks the file argument: the input file (or the list
// file after "@") must exist and not be empty; the output file must be
// creatable, and exists afterwards (created empty when missing, untouched
// otherwise). A missing or unusable file argument ends the run on the mode's
// help screen.
void ParseOptions(Run& run);

// Takes the options for scripts (--dry-run, --quiet, --once, --json, in
// either case) out of `commandLine`: arguments of their own, anywhere on it,
// also before the mode. The rest is the command line as if they had not been
// typed; ParseOptions keeps the options in run.settings.script.
ScriptOptions TakeScriptOptions(CommandLine& commandLine);

}  // namespace quill

#endif  // QUILLPCB_RUN_OPTIONS_H_
