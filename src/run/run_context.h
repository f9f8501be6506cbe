// The run-wide records of one program run: the command-line tokens, the
// settings parsed from them, the state that several drivers share, the BBS
// configuration and the status line; bundled with the host as `Run`.
#ifndef QUILLPCB_RUN_RUN_CONTEXT_H_
#define QUILLPCB_RUN_RUN_CONTEXT_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bbs/bbs_config.h"
#include "console/progress_line.h"
#include "platform/argv_text.h"
#include "platform/host.h"

namespace quill {

class RunReport;

// The command-line tokens, token 1 (index 0) the mode. At most kMaxTokens.
// `typed` holds the same tokens in the letter case the user typed them, for
// the values that reach the host in that case (the output file, -Z).
struct CommandTokens {
  static constexpr int kMaxTokens = 30;
  std::vector<std::string> tokens;
  std::vector<std::string> typed;
  int count() const { return static_cast<int>(tokens.size()); }
};

// The options for scripts, typed as arguments of their own anywhere on the
// command line (TakeScriptOptions, options.h).
struct ScriptOptions {
  bool dryRun = false;  // --dry-run: everything in memory, nothing written
  bool quiet = false;   // --quiet: no screens
  bool once = false;    // --once: a text posted before is not posted again
  bool json = false;    // --json: one JSON object per line on standard output
  // True when the screens are off: standard output belongs to the script.
  bool screensOff() const { return dryRun || quiet || json; }
};

// The form of the export's output file.
enum class OutputForm {
  kBbs,   // the BBS's own: code page 437, CR LF, the text's bytes as stored
  kUtf8,  // --utf8: UTF-8 with LF, the text as a caller without colour sees it
  kAnsi,  // --ansi: as kUtf8, the colour codes as ANSI colour sequences
  kHtml,  // --html: one HTML document
};

// Every option of one run; filled by ParseOptions, read-only afterwards.
// Values are upper case, as the command line is upper-cased before splitting,
// except the file names typed on the command line (the input file, "@" and
// the list file, the "@" tag file of the tagline, the attached file, the
// output file as typed): those hold the path the file system opens, the
// name's bytes as typed (see FileSystem::HostNamePath).
struct RunSettings {
  std::string mode;  // "I" or "O"
  std::string pcboardDatPath;
  std::string conferenceSpec;
  // Mode I.
  std::string tagline;
  std::string subject;
  std::string fromName = "SYSOP";
  std::string toName = "ALL";
  std::string attachFile;
  bool receiverOnly = false;
  bool echo = false;
  bool useFileDate = false;
  std::string inputSpec;
  // Mode O.
  std::string messageSpec;
  std::string textFilter;
  std::string userName = "SYSOP";
  // True when -U named the user: the export is made for that user, who sees
  // the private messages they may read. Without -U it is the sysop's export
  // of the board, without private messages unless --private keeps them.
  bool userNamed = false;
  bool keepPrivate = false;  // --private
  std::string fromOrToFilter;
  std::string fromFilter;
  std::string toFilter;
  // Set for a bare -FT, -F or -T: the filter is the user's own name, which a
  // message's name field must hold whole; a name typed with the option is
  // one the field begins with.
  bool fromOrToIsUserName = false;
  bool fromIsUserName = false;
  bool toIsUserName = false;
  std::string setPointers;
  bool longHeader = false;
  bool readBackward = false;
  std::string archiverCommand;
  std::string archiverCommandTyped;  // as typed: the command the host runs
  bool appendOutput = false;
  bool noHeader = false;
  std::string outputFile;
  std::string outputFileTyped;  // as typed: the name the host creates
  OutputForm outputForm = OutputForm::kBbs;
  ScriptOptions script;
};

// Run-wide values that several parts of the program read and write.
struct RunState {
  bool errorsLogged = false;
  int32_t conferencesProcessed = 0;
  int32_t messagesProcessed = 0;
  // Private messages the export left out: selected, but not for its reader.
  int32_t privateLeftOut = 0;
  // Set once the export has armed the Esc abort; it stays armed to the end.
  bool escAbortArmed = false;
  // What the host said about the refusal about to be shown (the host path,
  // the system's error, what to set); it follows the screen's message on
  // standard error.
  std::string refusalDetail;
  // The problems logged so far, each with what the host said about it, for
  // standard error once the screen is done.
  std::vector<std::pair<std::string, std::string>> loggedProblems;
  // What the option parser passed over or read otherwise than typed (an
  // unknown option, a second file, "-utf8"), each a line for standard error.
  std::vector<std::string> commandLineNotes;
};

// One program run.
struct Run {
  explicit Run(Host& run_host) : host(run_host) {}

  Host& host;
  // The argument text as the tokenizer starts from it (upper case), shown on
  // the error log's syntax line.
  std::string argumentText;
  // The arguments the text was rebuilt from, each beside its form in the
  // text; empty when the run was given the text alone.
  std::vector<CommandArgument> arguments;
  CommandTokens tokens;
  RunSettings settings;
  RunState state;
  BbsConfig config;
  ProgressLine progress;
  // What the drivers tell scripts (run_report.h); null: nothing is told.
  RunReport* report = nullptr;
};

}  // namespace quill

#endif  // QUILLPCB_RUN_RUN_CONTEXT_H_
