// The run-wide records of one program run: the command-line tokens, the
// settings parsed from them, the state that several drivers share, the BBS
// configuration and the status line; bundled with the host as `Run`.
#ifndef QUILLPCB_RUN_RUN_CONTEXT_H_
#define QUILLPCB_RUN_RUN_CONTEXT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bbs/bbs_config.h"
#include "console/progress_line.h"
#include "platform/host.h"

namespace quill {

// The command-line tokens, token 1 (index 0) the mode. At most kMaxTokens.
// `typed` holds the same tokens in the letter case the user typed them, for
// the values that reach the host in that case (the output file, -Z).
struct CommandTokens {
  static constexpr int kMaxTokens = 30;
  std::vector<std::string> tokens;
  std::vector<std::string> typed;
  int count() const { return static_cast<int>(tokens.size()); }
};

// Every option of one run; filled by ParseOptions, read-only afterwards.
// Values are upper case, as the command line is upper-cased before splitting.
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
  std::string fromOrToFilter;
  std::string fromFilter;
  std::string toFilter;
  std::string setPointers;
  bool longHeader = false;
  bool readBackward = false;
  std::string archiverCommand;
  std::string archiverCommandTyped;  // as typed: the command the host runs
  bool appendOutput = false;
  bool noHeader = false;
  std::string outputFile;
  std::string outputFileTyped;  // as typed: the name the host creates
};

// How the export takes a conference's messages: a range of message numbers,
// a range from a date on, the entries of the message list file, or the
// matches of a backward read gathered in the message list file.
enum class MessageSelectionKind : int16_t {
  kPlainRange = 0,
  kDateRange = 1,
  kExplicitList = 2,
  kBackwardMatches = 3,
};

// True for the kinds that read their messages from the message list file.
inline bool UsesMessageList(MessageSelectionKind kind) {
  return kind == MessageSelectionKind::kExplicitList ||
         kind == MessageSelectionKind::kBackwardMatches;
}

// Run-wide values that several parts of the program read and write.
struct RunState {
  bool errorsLogged = false;
  int16_t conferencesProcessed = 0;
  int32_t messagesProcessed = 0;
  std::string conferenceTempPath;
  std::string messageTempPath;
  MessageSelectionKind messageSelectionKind = MessageSelectionKind::kPlainRange;
  // Set once the export has armed the Esc abort; it stays armed to the end.
  bool escAbortArmed = false;
};

// One program run.
struct Run {
  explicit Run(Host& run_host) : host(run_host) {}

  Host& host;
  // The argument text as the tokenizer starts from it (upper case), shown on
  // the error log's syntax line.
  std::string argumentText;
  CommandTokens tokens;
  RunSettings settings;
  RunState state;
  BbsConfig config;
  ProgressLine progress;
};

}  // namespace quill

#endif  // QUILLPCB_RUN_RUN_CONTEXT_H_
