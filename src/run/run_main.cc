#include "run/run_main.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bbs/bbs_config.h"
#include "bbs/conference.h"
#include "console/progress.h"
#include "platform/dos_path_resolver.h"
#include "platform/file_probes.h"
#include "platform/text_colors.h"
#include "run/error_log.h"
#include "run/options.h"
#include "run/problem_report.h"
#include "run/program_help.h"
#include "run/run_end.h"
#include "run/run_report.h"
#include "run/script_host.h"
#include "run/show_help.h"
#include "run/tokenizer.h"

namespace quill {
namespace {

// Checks the mode token; ends the run on a help screen when there is no mode,
// only a mode, an unknown mode or more tokens than the store holds.
void CheckMode(Run& run, bool tokens_fit) {
  const CommandTokens& tokens = run.tokens;
  if (tokens.count() == 0) ShowUsageScreen(run, "");
  if (!tokens_fit) {
    run.state.refusalDetail = "the command line holds more than " +
                              std::to_string(CommandTokens::kMaxTokens) +
                              " words; give fewer (a list file names any number of texts)";
    ShowUsageScreen(run, "TOO MANY PARAMETERS");
  }
  const std::string& mode = tokens.tokens.front();
  if (tokens.count() == 1 && mode == "I") ShowInputHelp(run, "");
  if (tokens.count() == 1 && mode == "O") ShowOutputHelp(run, "");
  if (mode != "I" && mode != "O") {
    run.state.refusalDetail =
        "the mode " + tokens.typed.front() + " is neither I nor O; give I (import) or O (export)";
    ShowUsageScreen(run, "ERROR IN PARAMETERS");
  }
}

// Where PCBOARD.DAT was looked for, and how to point the program to it.
std::string ConfigNotFoundDetail(Run& run) {
  FileSystem& files = run.host.files;
  const std::string& path = run.config.configPath;
  const std::string fix = "; set PCBDAT to the path of PCBOARD.DAT or give -X<path>";
  if (path.empty()) {
    return "PCBDAT is not set, and there is no pcboard.dat in the current directory " +
           files.CurrentDirectory() + fix;
  }
  const std::string source = run.settings.pcboardDatPath.empty() ? "PCBDAT" : "-X";
  if (const char drive = UnmappedDriveOf(files, path); drive != 0) {
    const std::string letter = std::string(1, drive) + ":";
    return source + " names " + path + ", on drive " + letter +
           ", which is not mapped to a host directory; set " + DriveVariableName(drive) +
           " to the directory that holds the files of drive " + letter;
  }
  return source + " names " + DescribeUnreadableFile(files, path) + fix;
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
  // Every line up to the last one needed is there: a value read from a line
  // beyond the end of the file would be another line's.
  if (const int lines = ReadConfig(files, config); lines < kLastNeededConfigLine) {
    run.state.refusalDetail = HostPathText(files, config.configPath) +
                              ": the file ends after line " + std::to_string(lines) +
                              "; the program reads lines up to " +
                              std::to_string(kLastNeededConfigLine);
    ShowUsageScreen(run, "FILE " + config.configPath + " ENDS BEFORE LINE " +
                             std::to_string(kLastNeededConfigLine));
  }
  NormalizeConfigPaths(config);
  const std::string conferenceFile = config.conferenceNamesFile + ".@@@";
  if (!FileExistsNotEmpty(files, conferenceFile)) {
    const std::string hint = RelativeConfigPathHint(
        run.host.environment, files, config, config.conferenceNamesFile, kConferenceNamesLine);
    run.state.refusalDetail =
        DescribeUnreadableFile(files, conferenceFile) + "; " +
        (hint.empty() ? "the conference file is named on line 31 of " + config.configPath : hint);
    ShowUsageScreen(run, "CANNOT LOCATE " + conferenceFile + " FILE");
  }
  // A record length in its header that the file does not hold once would
  // make every conference vanish.
  const std::optional<ConferenceFileLayout> layout = ReadConferenceFileLayout(files, config);
  if (layout && layout->WholeRecords() == 0) {
    run.state.refusalDetail = HostPathText(files, conferenceFile) +
                              ": its header gives records of " +
                              std::to_string(layout->recordLength) + " bytes, and it holds " +
                              std::to_string(layout->recordBytes) + " bytes behind its header";
    ShowUsageScreen(run, "FILE " + conferenceFile + " HOLDS NO CONFERENCE RECORD");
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

// `fullText` is the command line as typed, for the error log's syntax line;
// `rebuiltArgumentText` the same without the options for scripts.
int RunToEnd(Run& run, std::string_view fullText, std::string_view rebuiltArgumentText,
             const ModeDrivers& drivers) {
  run.argumentText = PrepareArgumentText(fullText);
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

// The drives without mapping that the run's paths named, each with the
// variable to set, unless `said` (what standard error told already) names
// that variable.
void WriteUnmappedDrives(Run& run, std::string_view said) {
  for (const char drive : run.host.files.UnmappedDrives()) {
    if (said.find(DriveVariableName(drive)) != std::string_view::npos) continue;
    WriteProblemLine(run.host.errors, UnmappedDriveHint(drive), "");
  }
}

// The run's lines on standard error, once its screen is done: what the
// command line left over, the problems logged, the refusal that ended the
// run (if any) and the drives without mapping.
void WriteProblemLines(Run& run, std::string_view refusal) {
  for (const std::string& note : run.state.commandLineNotes) {
    WriteProblemLine(run.host.errors, note, "");
  }
  std::string said;
  for (const auto& [message, hostDetail] : run.state.loggedProblems) said += message + hostDetail;
  WriteLoggedProblems(run);
  const std::string& detail = run.state.refusalDetail;
  if (!refusal.empty()) {
    said += detail;
    if (!run.host.console.ShowsStandardError()) {
      WriteProblemLine(run.host.errors, refusal, detail);
    } else if (!detail.empty()) {
      // The refusal is on the screen already, on this very terminal: only
      // what the screen cannot say follows it.
      WriteProblemLine(run.host.errors, detail, "");
    }
  }
  WriteUnmappedDrives(run, said);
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
  CommandLine runLine = commandLine;
  const ScriptOptions script = TakeScriptOptions(runLine);
  // The run's host as the options for scripts make it: a dry run's file
  // system keeps every write in memory; screens off, the report shows.
  ScriptHost scripted(host, script);
  Run run(scripted.host());
  run.report = &scripted.report();
  run.arguments = runLine.arguments;
  run.settings.script = script;
  int status;
  std::string refusal;
  try {
    status = RunToEnd(run, commandLine.text, runLine.text, drivers);
  } catch (const RunEnded& ended) {
    status = ended.status;
    refusal = ended.message;
  }
  WriteProblemLines(run, refusal);
  // Without screens, the Aborted line goes where a script sees it.
  if (status == kExitAborted && script.screensOff()) {
    const RunState& state = run.state;
    std::string aborted = ProcessedLine("Aborted!", state.conferencesProcessed,
                                        state.messagesProcessed, state.privateLeftOut);
    aborted.erase(aborted.find_last_not_of(' ') + 1);
    WriteProblemLine(host.errors, aborted, "");
  }
  scripted.report().RunEnded(run, status, refusal);
  run.host.console.SetColor(kLightGrey, kBlack);
  return status;
}

}  // namespace quill
