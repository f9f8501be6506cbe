/*
 * Runs RunMain from start to end with recording mode drivers that count their calls, copy the
 * run's settings and configuration, and then call an optional hook inside the driver. The fixture
 * gives each test a fresh current directory holding FILE.TXT. It can also write a small BBS that
 * PCBDAT points to. The tests check the exit status, the screen's rows, standard error,
 * QUILLPCB.LOG and whether a driver was reached. The global `recorded` links the drivers to the
 * tests and is reset by each fixture.
 */
#include "run/run_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "run/abort.h"
#include "run/error_log.h"
#include "run/run_end.h"
#include "run/show_help.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/test_host.h"

namespace quill {
namespace {

// What the recording mode drivers saw; `then` is run inside the driver.
struct Recorded {
  // How often each driver was entered; for every start-up refusal, the sum must stay 0.
  int imports = 0;
  int exports = 0;
  RunSettings settings;
  BbsConfig config;
  // Called after the copies are taken. Code that logs, shows a help screen or aborts from here
  // runs the paths that follow Dispatch.
  void (*then)(quill::Run&) = nullptr;
};
// Global because ModeDrivers holds plain function pointers, which cannot capture a test's own
// state.
Recorded recorded;

void Record(quill::Run& run) {
  // Copied before `then` runs, so they hold exactly what RunToEnd handed the driver.
  recorded.settings = run.settings;
  recorded.config = run.config;
  if (recorded.then != nullptr) recorded.then(run);
}
quill::Status RecordImport(quill::Run& run) {
  ++recorded.imports;
  Record(run);
  // An ok status keeps Dispatch from showing a help screen, so the run ends on RunToEnd's normal
  // path.
  return quill::Status();
}
quill::Status RecordExport(quill::Run& run) {
  ++recorded.exports;
  Record(run);
  return quill::Status();
}
constexpr ModeDrivers kRecordingDrivers = {RecordImport, RecordExport};

// Runs in a fresh current directory holding FILE.TXT; the BBS, when written,
// lies in BBS below it, found through PCBDAT, with its paths relative to
// PCBDRIVE.
class RunMainTest : public ::testing::Test {
 protected:
  // dir_ is declared before cwd_, so the temporary directory exists before cwd_ enters it; host_
  // comes after both.
  RunMainTest() : cwd_(dir_.path()) {
    recorded = Recorded{};
    WriteHostFile(dir_.Join("FILE.TXT"), "Hello\r\n");
  }

  std::string Bbs() const { return dir_.Join("BBS"); }

  void WriteBbs() {
    std::string pcboard_dat;
    // Every line gets a filler so the file is long enough for the line check. The lines the tests
    // read back are 28 (user index directory), 29 (users file), 31 (conference file), 109 (maximum
    // message lines, 100), 179 (work directory) and 180 (users info file).
    for (int line = 1; line <= 180; ++line) {
      std::string text = "L" + std::to_string(line);
      if (line == 28) text = "NDX";
      if (line == 29) text = "USERS";
      if (line == 31) text = "CNAMES";
      if (line == 109) text = "100";
      if (line == 179) text = ".\\WORK";
      if (line == 180) text = "USERS.INF";
      pcboard_dat += text + "\r\n";
    }
    WriteHostFile(Bbs() + "/PCBOARD.DAT", pcboard_dat);
    // Two conferences of 548 bytes behind the 2-byte header.
    WriteHostFile(Bbs() + "/CNAMES.@@@", std::string(2 + 2 * 548, '\0'));
    // PCBDRIVE is why the normalised paths checked later begin with Bbs().
    host_.environment.variables["PCBDAT"] = Bbs() + "/PCBOARD.DAT";
    host_.environment.variables["PCBDRIVE"] = Bbs();
  }

  // Uses the overload for text alone, so file names are taken from the line as given here.
  int Main(const std::string& line) { return RunMain(host_.host, line, kRecordingDrivers); }

  // Every row followed by a newline, so a find covers the whole screen.
  std::string Screen() const {
    std::string text;
    for (int row = 1; row <= ScreenDouble::kRows; ++row) text += host_.screen.RowText(row) + "\n";
    return text;
  }

  TempDir dir_;
  testing::CurrentDirectoryScope cwd_;
  testing::TestHost host_;
};

TEST_F(RunMainTest, StartUpFailuresEndOnTheirScreens) {
  struct Case {
    const char* line;
    bool bbs;
    int status;
    std::string shown;  // a text of the screen: its message or its title
  };
  // "O" plus the 30 options -C2 to -C31 makes 31 tokens, one more than kMaxTokens, so
  // TokenizeCommandLine reports that they do not fit.
  std::string thirty_one = "O";
  for (int i = 2; i <= 31; ++i) thirty_one += " -C" + std::to_string(i);
  // Without a message, a help screen exits 0; an unknown mode ("X", "IO") or a parser refusal
  // exits 2. "  i " is upper-cased to the lone mode I. The -X name is upper-cased in the message,
  // and the empty file fails FileExistsNotEmpty.
  const Case cases[] = {
      {"", true, kExitCompleted, "Insert text into PCBoard message base or import message"},
      {"  i ", true, kExitCompleted, "   Insert text into PCBoard message base"},
      {"O", true, kExitCompleted, "   Insert PCBoard message(s) into text file"},
      {"X -C1 FILE.TXT", true, kExitFatalMessage, "ERROR IN PARAMETERS!"},
      {"IO -C1 FILE.TXT", true, kExitFatalMessage, "ERROR IN PARAMETERS!"},
      {thirty_one.c_str(), true, kExitFatalMessage, "TOO MANY PARAMETERS!"},
      {"I -C1", true, kExitFatalMessage, "INPUT FILE(S) PARAMETER MISSING!"},
      {"I -C1 FILE.TXT", false, kExitFatalMessage, "CANNOT LOCATE FILE PCBOARD.DAT!"},
      {"I -C1 -Xempty.dat FILE.TXT", true, kExitFatalMessage, "CANNOT LOCATE FILE EMPTY.DAT!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Cleared so that a case without a BBS does not find the PCBDAT left behind by the case before
    // it.
    host_.environment.variables.clear();
    if (c.bbs) WriteBbs();
    WriteHostFile(dir_.Join("EMPTY.DAT"), "");
    EXPECT_EQ(Main(c.line), c.status);
    EXPECT_NE(Screen().find(c.shown), std::string::npos) << Screen();
    EXPECT_EQ(recorded.imports + recorded.exports, 0);
  }
  // Start-up refusals never open the error log.
  EXPECT_FALSE(HostFileExists(dir_.Join("quillpcb.log")));
}

TEST_F(RunMainTest, MissingPcboardDatNamedByItsPath) {
  host_.environment.variables["PCBDAT"] = dir_.Join("NONE.DAT");
  EXPECT_EQ(Main("I -C1 FILE.TXT"), kExitFatalMessage);
  EXPECT_NE(Screen().find("CANNOT LOCATE FILE " + dir_.Join("NONE.DAT") + "!"), std::string::npos);
}

TEST_F(RunMainTest, RefusalsAlsoSayOnStandardErrorWhatWasTriedAndHowToFixIt) {
  const std::string fix = "; set PCBDAT to the path of PCBOARD.DAT or give -X<path>\n";
  // With PCBDAT unset and no -X, configPath is empty, so ConfigNotFoundDetail takes its first
  // branch.
  EXPECT_EQ(Main("I -C1 FILE.TXT"), kExitFatalMessage);
  EXPECT_EQ(host_.errors.str(),
            "quillpcb: CANNOT LOCATE FILE PCBOARD.DAT: PCBDAT is not set, and there is no "
            "pcboard.dat in the current directory " +
                dir_.path() + fix);

  host_.errors.str("");
  host_.environment.variables["PCBDAT"] = dir_.Join("NONE.DAT");
  EXPECT_EQ(Main("I -C1 FILE.TXT"), kExitFatalMessage);
  // Without -X, the source is named "PCBDAT", followed by the system's error for the missing file.
  EXPECT_EQ(host_.errors.str(), "quillpcb: CANNOT LOCATE FILE " + dir_.Join("NONE.DAT") +
                                    ": PCBDAT names " + dir_.Join("NONE.DAT") +
                                    ": No such file or directory" + fix);

  host_.errors.str("");
  WriteHostFile(dir_.Join("EMPTY.DAT"), "");
  EXPECT_EQ(Main("I -C1 -XEMPTY.DAT FILE.TXT"), kExitFatalMessage);
  EXPECT_EQ(host_.errors.str(),
            "quillpcb: CANNOT LOCATE FILE EMPTY.DAT: -X names EMPTY.DAT: the file is empty" + fix);

  // A screen without a message is no refusal.
  host_.errors.str("");
  // "O" alone shows the output help without a message, which is no refusal, so nothing reaches
  // standard error.
  EXPECT_EQ(Main("O"), kExitCompleted);
  EXPECT_EQ(host_.errors.str(), "");
}

TEST_F(RunMainTest, HelpAndVersionBeforeAnythingElse) {
  // No BBS, no file: nothing else of the command line is read.
  for (const char* line : {"--help", "-h", "O -C1 --help OUT.TXT"}) {
    SCOPED_TRACE(line);
    host_.screen.Clear();
    EXPECT_EQ(Main(line), kExitCompleted);
    // The help is longer than the screen: its end stays in view.
    const std::string last = "See quillpcb(1).";
    // The help scrolls, so its last line sits on the bottom row.
    EXPECT_EQ(host_.screen.RowText(24).substr(0, last.size() + 1), last + " ");
    EXPECT_NE(Screen().find("  --json         one JSON object per line on standard output, no screens"),
              std::string::npos);
  }
  host_.screen.Clear();
  EXPECT_EQ(Main("--version"), kExitCompleted);
  const std::string version = std::string("quillpcb ") + QUILLPCB_VERSION;
  EXPECT_EQ(host_.screen.RowText(1).substr(0, version.size() + 1), version + " ");
  EXPECT_EQ(host_.errors.str(), "");
  EXPECT_FALSE(HostFileExists(dir_.Join("OUT.TXT")));
  EXPECT_EQ(recorded.imports + recorded.exports, 0);
}

TEST_F(RunMainTest, MissingConferenceDefinitionFile) {
  WriteBbs();
  // PCBOARD.DAT passes, so the refusal comes from the check of the conference file that follows.
  std::filesystem::remove(Bbs() + "/CNAMES.@@@");
  EXPECT_EQ(Main("O -C1 OUT.TXT"), kExitFatalMessage);
  // The message is longer than the box, so it may run over two rows.
  std::string shown;
  for (int row = 7; row <= 8; ++row) shown += host_.screen.RowText(row);
  EXPECT_NE(shown.find("CANNOT LOCATE " + Bbs() + "\\CNAMES.@@@ FILE!"), std::string::npos)
      << shown;
  EXPECT_EQ(recorded.exports, 0);
}

TEST_F(RunMainTest, ImportGetsTheNormalisedConfiguration) {
  WriteBbs();
  // Typed in lower case; the line is upper-cased before splitting, so the mode reads "I".
  EXPECT_EQ(Main("i -c1 FILE.TXT"), kExitCompleted);
  ASSERT_EQ(recorded.imports, 1);
  EXPECT_EQ(recorded.exports, 0);
  EXPECT_EQ(recorded.settings.mode, "I");
  EXPECT_EQ(recorded.settings.inputSpec, "FILE.TXT");
  const BbsConfig& config = recorded.config;
  EXPECT_EQ(config.conferenceNamesFile, Bbs() + "\\CNAMES");
  EXPECT_EQ(config.usersFile, Bbs() + "\\USERS");
  EXPECT_EQ(config.usersInfoFile, Bbs() + "\\USERS.INF");
  EXPECT_EQ(config.userIndexDir, Bbs() + "\\NDX\\");
  EXPECT_EQ(config.workDir, Bbs() + "\\WORK\\");
  // MakeWorkDirHome makes the work directory the home of relative paths.
  EXPECT_EQ(config.homeDir, config.workDir);
  EXPECT_EQ(config.maxMessageLines, 100);
  EXPECT_FALSE(HostFileExists(dir_.Join("quillpcb.log")));
  // RunMain sets light grey on black as its last step.
  EXPECT_EQ(host_.screen.foreground(), 7);
}

TEST_F(RunMainTest, XOptionReplacesTheLocatedPath) {
  WriteBbs();
  const std::string located = host_.environment.variables["PCBDAT"];
  // PCBDAT now names a missing file. The run succeeds only because -X replaces that path before
  // FileExistsNotEmpty runs.
  host_.environment.variables["PCBDAT"] = dir_.Join("NONE.DAT");
  // -X is upper-cased with the rest of the line; the DOS file system finds
  // it whatever its case, the direct one of the tests needs an upper-case name.
  std::filesystem::copy_file(located, dir_.Join("MY.DAT"));
  EXPECT_EQ(Main("O -C1 -Xmy.dat OUT.TXT"), kExitCompleted);
  EXPECT_EQ(recorded.exports, 1);
  EXPECT_EQ(recorded.config.configPath, "MY.DAT");
}

void LogAndWatch(quill::Run& run) {
  // Started inside the driver, so the check below shows that KeyboardRelease stops the watching
  // once Dispatch returns.
  run.host.keyboard.StartWatching();
  LogError(run, "Conference number 5 is not defined yet.");
}

TEST_F(RunMainTest, ItemErrorsEndWithTheNoticeAndTheSeparator) {
  WriteBbs();
  recorded.then = LogAndWatch;
  // A fixed clock pins the date and time in the log block's heading.
  host_.clock.now = DateTime{2026, 1, 2, 3, 4, 5};
  EXPECT_EQ(Main("o -c5 out.txt"), kExitItemErrorsLogged);
  EXPECT_FALSE(host_.keyboard.watching);
  const std::string separator(79, '\xCD');
  EXPECT_EQ(ReadHostFile(dir_.Join("quillpcb.log")),
            separator + "\r\nErrors encountered at QUILLPCB session 01-02-2026 at 03:04:05\r\n" +
                "Syntax used: QUILLPCB O -C5 OUT.TXT\r\n\r\n" +
                "Conference number 5 is not defined yet.\r\n" + separator + "\r\n");
  // An empty line, then the notice in light red on black.
  const std::string notice = "Errors encountered. Please see file 'QUILLPCB.LOG' for details.";
  // WriteLine moved the cursor past the notice, so the notice is on the row above it.
  const int row = host_.screen.CursorRow() - 1;
  EXPECT_EQ(host_.screen.RowText(row).substr(0, notice.size()), notice);
  // These are the colours from SetColor(kLightRed, kBlack), which is called just before the
  // notice.
  EXPECT_EQ(host_.screen.At(row, 1).foreground, 12);
  EXPECT_EQ(host_.screen.At(row, 1).background, 0);
  EXPECT_EQ(host_.screen.foreground(), 7);
  EXPECT_EQ(host_.errors.str(), "quillpcb: Conference number 5 is not defined yet.\n");
}

void LogThenEndOnScreen(quill::Run& run) {
  run.host.keyboard.StartWatching();
  LogError(run, "Conference number 5 is not defined yet.");
  // ShowOutputHelp throws RunEnded. RunToEnd's closing step (the notice and CloseErrorLogBlock) is
  // skipped, while KeyboardRelease still runs during the unwinding.
  ShowOutputHelp(run, "INVALID USER NAME");
}

TEST_F(RunMainTest, DriverEndingOnAScreenSkipsTheClosingStep) {
  WriteBbs();
  recorded.then = LogThenEndOnScreen;
  EXPECT_EQ(Main("O -C5 OUT.TXT"), kExitFatalMessage);
  EXPECT_FALSE(host_.keyboard.watching);
  EXPECT_EQ(Screen().find("Errors encountered."), std::string::npos);
  const std::string log = ReadHostFile(dir_.Join("quillpcb.log"));
  // 39 characters of message plus CR LF make 41 bytes. No closing separator follows, because
  // CloseErrorLogBlock never ran.
  EXPECT_EQ(log.substr(log.size() - 41), "Conference number 5 is not defined yet.\r\n");
  // The logged problem, then the refusal.
  EXPECT_EQ(host_.errors.str(),
            "quillpcb: Conference number 5 is not defined yet.\n"
            "quillpcb: INVALID USER NAME\n");
}

// On the terminal the screen is drawn on, a refusal is not repeated under
// the screen that shows it: only what the screen cannot say follows it (what
// was tried, what to set); logged problems still are.
TEST_F(RunMainTest, RefusalIsNotRepeatedOnTheScreensTerminal) {
  // This takes WriteProblemLines into its branch where the screen already showed the refusal.
  host_.screen.shows_standard_error = true;
  EXPECT_EQ(Main("I -C1 FILE.TXT"), kExitFatalMessage);
  EXPECT_NE(Screen().find("CANNOT LOCATE FILE PCBOARD.DAT!"), std::string::npos);
  EXPECT_EQ(host_.errors.str(),
            "quillpcb: PCBDAT is not set, and there is no pcboard.dat in the current directory " +
                dir_.path() + "; set PCBDAT to the path of PCBOARD.DAT or give -X<path>\n");
  host_.errors.str("");
  WriteBbs();
  recorded.then = LogThenEndOnScreen;
  EXPECT_EQ(Main("O -C5 OUT.TXT"), kExitFatalMessage);
  // INVALID USER NAME carries no detail, so only the logged problem is written.
  EXPECT_EQ(host_.errors.str(), "quillpcb: Conference number 5 is not defined yet.\n");
}

void WriteThenLog(quill::Run& run) {
  Result<std::unique_ptr<File>> file = run.host.files.Open("WRITTEN.TXT", OpenMode::kWriteTruncate);
  ASSERT_TRUE(file);
  // The write goes through the run's host, which is the dry run's file system in the first run
  // below.
  EXPECT_TRUE((*file)->Append("x", 1));
  LogError(run, "Conference number 5 is not defined yet.");
}

// The options for scripts, wherever typed: a dry run writes nothing (the
// log neither) and shows no screen; the syntax line keeps them.
TEST_F(RunMainTest, OptionsForScriptsMakeTheRunsHost) {
  WriteBbs();
  std::ostringstream output;
  host_.host.output = &output;
  recorded.then = WriteThenLog;
  // --dry-run comes before the mode; TakeScriptOptions removes it, so the mode and the input file
  // are still read.
  EXPECT_EQ(Main("--dry-run I -C1 FILE.TXT"), kExitItemErrorsLogged);
  EXPECT_TRUE(recorded.settings.script.dryRun);
  EXPECT_EQ(recorded.settings.inputSpec, "FILE.TXT");
  EXPECT_FALSE(HostFileExists(dir_.Join("WRITTEN.TXT")));
  EXPECT_FALSE(HostFileExists(dir_.Join("quillpcb.log")));
  EXPECT_EQ(Screen().find_first_not_of(" \n"), std::string::npos) << Screen();
  EXPECT_EQ(host_.errors.str(), "quillpcb: Conference number 5 is not defined yet.\n");
  EXPECT_EQ(output.str(),
            "dry run: 0 messages would be posted, 1 problem on standard error; "
            "nothing was written\n");

  output.str("");
  EXPECT_EQ(Main("O -C1 --json OUT.TXT --once"), kExitItemErrorsLogged);
  EXPECT_TRUE(recorded.settings.script.json && recorded.settings.script.once);
  // The file was written by this second, non-dry run; the dry run before it kept its write in
  // memory.
  EXPECT_TRUE(HostFileExists(dir_.Join("WRITTEN.TXT")));
  EXPECT_EQ(output.str(),
            "{\"status\":1,\"conferences\":0,\"messages\":0,\"private_left_out\":0,"
            "\"output\":\"OUT.TXT\",\"problems\":[\"Conference number 5 is not defined yet.\"]}\n");
  // The syntax line is built from the full command line, so it keeps the options for scripts,
  // upper-cased.
  EXPECT_NE(ReadHostFile(dir_.Join("quillpcb.log"))
                .find("Syntax used: QUILLPCB O -C1 --JSON OUT.TXT --ONCE\r\n"),
            std::string::npos);
  EXPECT_EQ(Screen().find_first_not_of(" \n"), std::string::npos) << Screen();
}

// A hook that aborts from inside the driver; the run exits with kExitAborted.
void Abort(quill::Run& run) { AbortRun(run); }

TEST_F(RunMainTest, AQuietRunThatIsAbortedSaysSoOnStandardError) {
  WriteBbs();
  recorded.then = Abort;
  EXPECT_EQ(Main("I -C1 --quiet FILE.TXT"), kExitAborted);
  EXPECT_EQ(Screen().find_first_not_of(" \n"), std::string::npos) << Screen();
  // --quiet turns the screens off, so RunMain writes the Aborted line with its trailing blanks
  // erased.
  EXPECT_EQ(host_.errors.str(), "quillpcb: Aborted!  Processed:  0 Conference(s) - 0 Message(s)\n");
  // With the screens on, the Aborted line is on the screen only.
  host_.errors.str("");
  // With the screens on, nothing is added to standard error.
  EXPECT_EQ(Main("I -C1 FILE.TXT"), kExitAborted);
  EXPECT_NE(Screen().find("Aborted!"), std::string::npos);
  EXPECT_EQ(host_.errors.str(), "");
}

}  // namespace
}  // namespace quill
