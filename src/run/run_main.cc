#include "run/run_main.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bbs/bbs_config.h"
#include "platform/file_probes.h"
#include "platform/text_colors.h"
#include "run/error_log.h"
#include "run/options.h"
#include "run/problem_report.h"
#include "run/program_help.h"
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

// Where PCBOARD.DAT was looked for, and how to point the program to it.
std::string ConfigNotFoundDetail(Run& run) {
  FileSystem& files = run.host.files;
  const std::string& path = run.config.configPath;
  const std::string fix = "; set PCBDAT to the path of PCBOARD.DAT or give -X<path>";
  if (!run.settings.pcboardDatPath.empty()) {
    return "-X names " + DescribeUnreadableFile(files, path) + fix;
  }
  if (!path.empty()) return "PCBDAT names " + DescribeUnreadableFile(files, path) + fix;
  return "PCBDAT is not set, and there is no pcboard.dat in the current directory " +
         files.CurrentDirectory() + fix;
}

// Checks and reads PCBOARD.DAT and the conference definition file, and makes
// the work directory the base of all later relative paths.
void ReadBbsConfiguration(Run& run) {
  BbsConfig& config = run.config;
  FileSystem& files = run.host.files;
  if (!run.settings.pcboardDatPath.empty()) config.configPath = run.settings.pcboardDatPath;
  if (!FileExistsNotEmpty(files, config.configPath)) {
    run.state.refusalDetail = ConfigNotFoundDetail(run);
    ShowUsageScreen(run, config.configPath.empty() ? "CANNOT LOCATE FILE PCBOARD.DAT"
                                                   : "CANNOT LOCATE FILE " + config.configPath);
  }
  ReadConfig(files, config);
  NormalizeConfigPaths(config);
  if (!FileExistsNotEmpty(files, config.conferenceNamesFile + ".@@@")) {
    run.state.refusalDetail =
        DescribeUnreadableFile(files, config.conferenceNamesFile + ".@@@") +
        "; the conference file is named on line 31 of " + config.configPath;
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
    const Status imported = drivers.importMessages(run);
    if (!imported.ok()) ShowInputHelp(run, imported.message());
  } else {
    const Status exported = drivers.exportMessages(run);
    if (!exported.ok()) ShowOutputHelp(run, exported.message());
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

// The arguments as the host handed them over; for a run given the text
// alone, its blank-separated words.
std::vector<std::string> InformationWords(const CommandLine& commandLine) {
  std::vector<std::string> words;
  for (const CommandArgument& argument : commandLine.arguments) words.push_back(argument.typed);
  if (!commandLine.arguments.empty()) return words;
  std::string_view text = commandLine.text;
  while (!text.empty()) {
    const size_t end = std::min(text.find(' '), text.size());
    if (end > 0) words.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return words;
}

}  // namespace

int RunMain(Host& host, std::string_view rebuiltArgumentText, const ModeDrivers& drivers) {
  return RunMain(host, CommandLine{std::string(rebuiltArgumentText), {}}, drivers);
}

int RunMain(Host& host, const CommandLine& commandLine, const ModeDrivers& drivers) {
  switch (RequestedInformation(InformationWords(commandLine))) {
    case InformationRequest::kHelp:
      WriteProgramHelp(host.console);
      return kExitCompleted;
    case InformationRequest::kVersion:
      WriteProgramVersion(host.console);
      return kExitCompleted;
    case InformationRequest::kNone:
      break;
  }
  Run run(host);
  run.arguments = commandLine.arguments;
  int status;
  try {
    status = RunToEnd(run, commandLine.text, drivers);
  } catch (const RunEnded& ended) {
    status = ended.status;
    WriteLoggedProblems(run);
    // A refusal is on the screen already; repeated below it on the same
    // terminal, it would only scroll the screen's top off.
    if (!ended.message.empty() && !host.console.ShowsStandardError()) {
      WriteProblemLine(host.errors, ended.message, run.state.refusalDetail);
    }
  }
  WriteLoggedProblems(run);
  host.console.SetColor(kLightGrey, kBlack);
  return status;
}

}  // namespace quill
