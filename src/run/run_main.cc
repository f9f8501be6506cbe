#include "run/run_main.h"

#include <string>

#include "bbs/bbs_config.h"
#include "platform/file_probes.h"
#include "platform/text_colors.h"
#include "run/error_log.h"
#include "run/options.h"
#include "run/run_end.h"
#include "run/show_help.h"
#include "run/tokenizer.h"

namespace quill {
namespace {

// Checks the mode token; ends the run on a help screen when there is no mode,
// only a mode, an unknown mode or more tokens than the store holds.
void CheckMode(Run& run, bool tokens_fit) {
  const CommandTokens& tokens = run.tokens;
  if (tokens.count() == 0) ShowUsageScreen(run, "");
  if (!tokens_fit) ShowUsageScreen(run, "TOO MANY PARAMETERS");
  const std::string& mode = tokens.tokens.front();
  if (tokens.count() == 1 && mode == "I") ShowInputHelp(run, "");
  if (tokens.count() == 1 && mode == "O") ShowOutputHelp(run, "");
  if (mode != "I" && mode != "O") ShowUsageScreen(run, "ERROR IN PARAMETERS");
}

// Checks and reads PCBOARD.DAT and the conference definition file, and makes
// the work directory the base of all later relative paths.
void ReadBbsConfiguration(Run& run) {
  BbsConfig& config = run.config;
  FileSystem& files = run.host.files;
  if (!run.settings.pcboardDatPath.empty()) config.configPath = run.settings.pcboardDatPath;
  if (!FileExistsNotEmpty(files, config.configPath)) {
    ShowUsageScreen(run, config.configPath.empty() ? "CANNOT LOCATE FILE PCBOARD.DAT"
                                                   : "CANNOT LOCATE FILE " + config.configPath);
  }
  ReadConfig(files, config);
  NormalizeConfigPaths(config);
  if (!FileExistsNotEmpty(files, config.conferenceNamesFile + ".@@@")) {
    ShowUsageScreen(run, "CANNOT LOCATE " + config.conferenceNamesFile + ".@@@ FILE");
  }
  MakeWorkDirHome(config);
}

// Gives the terminal back however the mode's driver ends (the export watches
// the keyboard for Esc).
class KeyboardRelease {
 public:
  explicit KeyboardRelease(Keyboard& keyboard) : keyboard_(keyboard) {}
  ~KeyboardRelease() { keyboard_.StopWatching(); }
  KeyboardRelease(const KeyboardRelease&) = delete;
  KeyboardRelease& operator=(const KeyboardRelease&) = delete;

 private:
  Keyboard& keyboard_;
};

void Dispatch(Run& run, const ModeDrivers& drivers) {
  KeyboardRelease release(run.host.keyboard);
  if (run.settings.mode == "I") {
    drivers.importMessages(run);
  } else {
    drivers.exportMessages(run);
  }
}

int RunToEnd(Run& run, std::string_view rebuiltArgumentText, const ModeDrivers& drivers) {
  run.argumentText = PrepareArgumentText(rebuiltArgumentText);
  const bool tokens_fit = TokenizeCommandLine(TypedArgumentText(rebuiltArgumentText), run.tokens);
  LocateConfig(run.host.environment, run.host.files, run.config);
  CheckMode(run, tokens_fit);
  run.state.errorsLogged = false;
  ParseOptions(run);
  ReadBbsConfiguration(run);
  Dispatch(run, drivers);
  if (!run.state.errorsLogged) return kExitCompleted;
  Console& console = run.host.console;
  console.SetColor(kLightRed, kBlack);
  console.WriteLine("");
  console.WriteLine("Errors encountered. Please see file 'QUILLPCB.LOG' for details.");
  CloseErrorLogBlock(run);
  return kExitItemErrorsLogged;
}

}  // namespace

int RunMain(Host& host, std::string_view rebuiltArgumentText, const ModeDrivers& drivers) {
  Run run(host);
  int status;
  try {
    status = RunToEnd(run, rebuiltArgumentText, drivers);
  } catch (const RunEnded& ended) {
    status = ended.status;
  }
  host.console.SetColor(kLightGrey, kBlack);
  return status;
}

}  // namespace quill
