// A board's own files, numbers and names as a hostile user can craft them,
// run through the programs on real files: each must be refused or named,
// never built on, never passed to the terminal, and where nothing may be
// written, every file of the BBS keeps its bytes.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "check/bbs_check.h"
#include "export/export_driver.h"
#include "gtest/gtest.h"
#include "import/import_driver.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/direct_file_system.h"
#include "support/file_edit.h"
#include "support/five_messages.h"
#include "support/host_doubles.h"
#include "support/test_host.h"
#include "support/tree_snapshot.h"

namespace quill {
namespace {

using std::string_literals::operator""s;
using testing::FiveMessages;
using testing::OverwriteBytes;
using testing::SnapshotTree;
using testing::TreeSnapshot;

constexpr ModeDrivers kDrivers = {ImportMessages, ExportMessages};

class HostileFilesTest : public ::testing::Test {
 protected:
  HostileFilesTest() : cwd_(dir_.path()) { WriteHostFile(dir_.Join("NEW.TXT"), "NEW TEXT\r\n"); }

  // Builds the BBS in a directory of its own, `name`, beside the current
  // directory, and makes it the one the programs find.
  BbsTree& Build(const BbsSpec& spec, const std::string& name = "BBS") {
    bbs_ = std::make_unique<BbsTree>(dir_.Join(name), spec);
    FreshHost();
    return *bbs_;
  }

  // A host with a blank screen and nothing on standard error yet.
  void FreshHost() {
    test_ = std::make_unique<testing::TestHost>();
    test_->environment.variables = bbs_->environment();
  }

  int Run(std::string_view commandLine) { return RunMain(test_->host, commandLine, kDrivers); }

  // quillpcb-check on the BBS; its lines in lines_.
  int64_t Check(const BbsCheckSettings& settings) {
    lines_.clear();
    DirectFileSystem files;
    FakeEnvironment environment;
    environment.variables = bbs_->environment();
    FakeClock clock;
    return CheckBbs(files, environment, clock, settings,
                    [&](const std::string& line) { lines_.push_back(line); });
  }

  TreeSnapshot Files() const { return SnapshotTree(bbs_->root()); }
  std::string Log() const { return ReadHostFile(dir_.Join("quillpcb.log")); }
  std::string Errors() const { return test_->errors.str(); }

  TempDir dir_;
  testing::CurrentDirectoryScope cwd_;
  std::unique_ptr<BbsTree> bbs_;
  std::unique_ptr<testing::TestHost> test_;
  std::vector<std::string> lines_;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Finding 1: a header whose numbers read 0 over messages, or beside index
// records, is a damaged header, not a new base: the import refuses it with
// the log line that names quillpcb-check, and --repair leaves every byte.
TEST_F(HostileFilesTest, NumbersOfZeroOverMessagesAreDamageNotANewBase) {
  struct Case {
    const char* name;
    std::function<void(const std::string& base)> edit;
    std::string damage;
    std::string checkLine;  // the checker's first line, after the conference
  };
  const Case cases[] = {
      {"NumbersZeroed", [](auto& base) { OverwriteBytes(base, 0, std::string(12, '\0')); },
       "it is not initialised (lowest message number 0), but holds 1280 bytes behind its header "
       "block",
       "left alone: the base and its index do not agree (it is not initialised (lowest message "
       "number 0), but holds 1280 bytes behind its header block)"},
      {"HeaderOfZerosBesideIndexRecords",
       [](auto& base) { WriteHostFile(base, std::string(128, '\0')); },
       "it is not initialised (lowest message number 0), but its index holds 320 bytes",
       "left alone: the base and its index do not agree (it is not initialised (lowest message "
       "number 0), but its index holds 320 bytes)"},
      {"BaseMissingBesideIndexRecords", [](auto& base) { testing::RemoveFile(base); },
       "it is not initialised (lowest message number 0), but its index holds 320 bytes",
       "the message base is missing, but its index holds 320 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsTree& bbs = Build(FiveMessages(), c.name);
    c.edit(bbs.MessageBaseFile(0));
    const TreeSnapshot before = Files();

    EXPECT_EQ(Run("I -C0 NEW.TXT"), kExitItemErrorsLogged);
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(Contains(Log(), "Message base " + bbs.MessageBaseBbsPath(0) +
                                    " and its index do not agree (" + c.damage +
                                    "); nothing was written, import ended at NEW.TXT. Run "
                                    "quillpcb-check to see the damage.\r\n"))
        << Log();

    EXPECT_GT(Check({.repair = true}), 0);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(lines_.at(0), "conference 0 (" + bbs.MessageBaseBbsPath(0) + "): " + c.checkLine);
  }
}

// Finding 1: a conference whose message base or index is another file of
// the BBS is refused by the import, and neither repaired nor checked by
// quillpcb-check; nothing of the BBS changes.
TEST_F(HostileFilesTest, ConferenceOnAnotherFileOfTheBbsIsRefused) {
  struct Case {
    const char* name;
    std::string field;  // conference 1's message base field
    // The BBS file it names, as the BBS names it.
    std::function<std::string(const BbsTree&)> otherFile;
    bool index = false;  // conference 1's index, not its base, is that file
  };
  const auto below = [](std::string relative) {
    return [relative](const BbsTree& bbs) { return bbs.BbsPath(relative); };
  };
  const Case cases[] = {
      {"UsersInformationFile", "..\\USERS.INF", below("PCB\\USERS.INF")},
      {"UsersFile", "..\\USERS", below("PCB\\USERS")},
      {"MainConferenceFile", "..\\CNAMES.@@@", below("PCB\\CNAMES.@@@")},
      {"AdditionalConferenceFile", "..\\CNAMES.add", below("PCB\\CNAMES.add")},
      {"Configuration", "..\\PCBOARD.DAT", below("PCB\\PCBOARD.DAT")},
      {"UserIndexFile", "..\\INDEX\\pcbndx.a", below("PCB\\INDEX\\pcbndx.a")},
      {"AnotherConferencesBase", "..\\MSGS\\CONF0",
       [](const BbsTree& bbs) { return bbs.MessageBaseBbsPath(0); }},
      {"AnotherConferencesIndex", "..\\MSGS\\CONF0.idx",
       [](const BbsTree& bbs) { return bbs.MessageBaseBbsPath(0) + ".idx"; }},
      {"IndexIsAnotherConferencesBase", "..\\MSGS\\CONF2",
       [](const BbsTree& bbs) { return bbs.MessageBaseBbsPath(2); }, true},
      {"LinkToTheUsersFile", "..\\MSGS\\LINK", below("PCB\\USERS")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsSpec spec = FiveMessages();
    spec.conferences.push_back(
        {.name = "TARGET", .messageBaseField = c.field, .writeMessageBase = false});
    // Conference 2's base is the index of a conference 1 whose base is CONF2.
    spec.conferences.push_back({.name = "THIRD",
                                .messageBaseField = "..\\MSGS\\CONF2.idx",
                                .messages = {{.lines = {"THIRD"}}}});
    BbsTree& bbs = Build(spec, c.name);
    std::filesystem::create_symlink("../USERS", bbs.HostPathOf(bbs.BbsPath("PCB\\MSGS\\LINK")));
    const std::string base = bbs.MessageBaseBbsPath(1);
    const std::string path = c.index ? base + ".idx" : base;
    const std::string other = c.otherFile(bbs);
    const TreeSnapshot before = Files();

    EXPECT_EQ(Run("I -C1 NEW.TXT"), kExitFatalMessage);
    EXPECT_EQ(Files(), before);
    const std::string refusal =
        std::string(c.index ? "MESSAGE INDEX " : "MESSAGE BASE ") + path + " IS A FILE OF THE BBS";
    EXPECT_TRUE(Contains(Errors(), "quillpcb: " + refusal + ": the " +
                                       (c.index ? "index " : "message base ") + path +
                                       " of conference 1 is the BBS's " + other +
                                       "; correct the conference's record\n"))
        << Errors();

    EXPECT_EQ(Check({.conferenceLists = {"1"}, .repair = true}), 1);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(lines_, std::vector<std::string>{
                          "conference 1 (" + base + "): " +
                          (c.index ? "its index " + path : std::string("its message base")) +
                          " is the BBS's " + other + "; neither repaired nor checked"});
  }
}

// The control characters in `text` once its line breaks `lineBreak` are
// taken out: C0, DEL and the UTF-8 form of C1 controls. Empty when none.
std::string ControlsIn(std::string text, const std::string& lineBreak) {
  for (size_t at = text.find(lineBreak); at != std::string::npos; at = text.find(lineBreak, at)) {
    text.replace(at, lineBreak.size(), " ");
  }
  std::string found;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      found += "byte " + std::to_string(byte) + " at " + std::to_string(i) + "; ";
    }
  }
  return found.empty() ? found : found + "in \"" + text + "\"";
}

std::string ControlsOnScreen(const ScreenDouble& screen) {
  std::string rows;
  for (int row = 1; row <= ScreenDouble::kRows; ++row) rows += screen.RowText(row);
  return ControlsIn(rows, "\n");
}

// Finding 2: paths and values from the BBS's files and the command line that
// hold escape sequences (a window title, the clipboard through OSC 52, a
// cleared screen) and a CR reach the screen, standard error, quillpcb-check's
// lines and the log only in visible form.
TEST_F(HostileFilesTest, ControlCharactersOfFilesAndArgumentsAreShownNeverSent) {
  // Title, clipboard, clear screen, carriage return.
  const std::string hostile = "\x1B]0;OWNED\x07\x1B]52;C;SGK=\x1B\\\x1B[2J\r";
  const std::string shown = "^[]0;OWNED^G^[]52;C;SGK=^[\\^[[2J^M";
  BbsSpec spec = FiveMessages();
  spec.conferences.push_back(
      {.name = "HOSTILE", .messageBaseField = "..\\" + hostile, .writeMessageBase = false});

  // A line ends at a CR, on the command line as in PCBOARD.DAT.
  const std::string inLine = hostile.substr(0, hostile.size() - 1);
  const std::string shownInLine = shown.substr(0, shown.size() - 2);

  // A PCBOARD.DAT path given with -X.
  Build(spec, "X");
  EXPECT_EQ(Run("O -X/NOWHERE/" + inLine + "PCBOARD.DAT OUT.TXT"), kExitFatalMessage);
  EXPECT_EQ(ControlsOnScreen(test_->screen), "");
  EXPECT_EQ(ControlsIn(Errors(), "\n"), "");
  EXPECT_TRUE(
      Contains(Errors(), "quillpcb: CANNOT LOCATE FILE /NOWHERE/" + shownInLine + "PCBOARD.DAT"))
      << Errors();

  // The conference file's path on line 31 of PCBOARD.DAT.
  BbsSpec line31 = spec;
  line31.configLines[31] = dir_.Join(inLine + "CNAMES");
  Build(line31, "LINE31");
  EXPECT_EQ(Run("O -C0 OUT.TXT"), kExitFatalMessage);
  EXPECT_EQ(ControlsOnScreen(test_->screen), "");
  EXPECT_EQ(ControlsIn(Errors(), "\n"), "");
  EXPECT_TRUE(
      Contains(Errors(), "CANNOT LOCATE " + dir_.Join(shownInLine + "CNAMES") + ".@@@ FILE"))
      << Errors();

  // A conference's message base path, and a text filter on the command line:
  // the log line, the log's syntax line and the line on standard error.
  // The base is there and its index is not, so the conference is logged.
  BbsTree& bbs = Build(spec, "BASE");
  WriteHostFile(bbs.HostPathOf(bbs.MessageBaseBbsPath(1)), std::string(128, '\0'));
  EXPECT_EQ(Run("O -C1 -MALL -TS\"\x1B[2J\" OUT.TXT"), kExitItemErrorsLogged);
  EXPECT_EQ(ControlsOnScreen(test_->screen), "");
  EXPECT_EQ(ControlsIn(Errors(), "\n"), "");
  EXPECT_EQ(ControlsIn(Log(), "\r\n"), "");
  const std::string base = bbs.MessageBaseBbsPath(1);
  const std::string visibleBase = base.substr(0, base.size() - hostile.size()) + shown;
  EXPECT_TRUE(Contains(Log(), "Syntax used: QUILLPCB O -C1 -MALL -TS\"^[[2J\" OUT.TXT\r\n"))
      << Log();
  EXPECT_TRUE(
      Contains(Log(), "Conference number 1: " + visibleBase + ".idx could not be read ("))
      << Log();
  EXPECT_TRUE(Contains(Errors(), "quillpcb: Conference number 1: " + visibleBase)) << Errors();

  // quillpcb-check's line about that conference.
  Check({.conferenceLists = {"1"}, .verbose = true});
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "conference 1 (" + visibleBase + "): 0 active, 0 killed, 0 problems");
}

bool ScreenShows(const ScreenDouble& screen, const std::string& text) {
  for (int row = 1; row <= ScreenDouble::kRows; ++row) {
    if (Contains(screen.RowText(row), text)) return true;
  }
  return false;
}

// "0;1;...;last".
std::string CountingList(int first, int last) {
  std::string list;
  for (int k = first; k <= last; ++k) list += (k > first ? ";" : "") + std::to_string(k);
  return list;
}

// Finding 3: lists of any length for -C, -M and quillpcb-check, and the
// forms the list syntax has beside numbers and ranges.
TEST_F(HostileFilesTest, ListsOfAnyLength) {
  BbsSpec spec{.users = {{.name = "THE SYSOP"}}};
  for (int c = 0; c < 150; ++c) {
    spec.conferences.push_back({.name = "CONF " + std::to_string(c),
                                .messages = {{.lines = {"IN CONF " + std::to_string(c)}}}});
  }
  for (int k = 2; k <= 150; ++k) {
    spec.conferences[0].messages.push_back({.lines = {"MESSAGE " + std::to_string(k)}});
  }
  BbsTree& bbs = Build(spec);

  EXPECT_EQ(Run("O -C" + CountingList(0, 149) + " -M1 OUT.TXT"), kExitCompleted);
  EXPECT_TRUE(Contains(ReadHostFile(dir_.Join("OUT.TXT")), "IN CONF 149"));
  EXPECT_TRUE(ScreenShows(test_->screen, "Done!  Processed:  150 Conference(s) - 150 Message(s)"));

  EXPECT_EQ(Run("O -C0 -M" + CountingList(1, 150) + " OUT.TXT"), kExitCompleted);
  EXPECT_TRUE(Contains(ReadHostFile(dir_.Join("OUT.TXT")), "MESSAGE 150"));
  EXPECT_TRUE(ScreenShows(test_->screen, "Done!  Processed:  1 Conference(s) - 150 Message(s)"));

  testing::TruncateFile(bbs.MessageIndexFile(149), 0);
  EXPECT_EQ(Check({.conferenceLists = {CountingList(0, 149)}}), 1);
  EXPECT_EQ(lines_, std::vector<std::string>{
                        "conference 149 (" + bbs.MessageBaseBbsPath(149) +
                        "): the index holds 0 records, 1 fewer than message 1 needs: message 1 "
                        "has none"});
}

TEST_F(HostileFilesTest, ListFormsBesideNumbersAndRanges) {
  BbsSpec spec = FiveMessages();
  spec.conferences[0].lowMessageNumber = 1843;  // messages 1843 to 1847
  spec.conferences.push_back({.name = "SECOND", .messages = {{.lines = {"SECOND 1"}}}});
  spec.conferences.push_back({.name = "THIRD", .messages = {{.lines = {"THIRD 1"}}}});
  Build(spec);
  const TreeSnapshot before = Files();
  const auto exported = [&] { return ReadHostFile(dir_.Join("OUT.TXT")); };

  // A range open at its start runs from 0, one open at its end to the last.
  EXPECT_EQ(Run("O -C-1 -MALL OUT.TXT"), kExitCompleted);
  EXPECT_TRUE(Contains(exported(), "SECOND 1"));
  EXPECT_FALSE(Contains(exported(), "THIRD 1"));
  EXPECT_EQ(Run("O -C1- -MALL OUT.TXT"), kExitCompleted);
  EXPECT_TRUE(Contains(exported(), "THIRD 1"));
  EXPECT_FALSE(Contains(exported(), "MAIN 1"));
  EXPECT_EQ(Run("O -C0 -M1845- OUT.TXT"), kExitCompleted);
  EXPECT_EQ(exported().find("MAIN 2"), std::string::npos);
  EXPECT_TRUE(Contains(exported(), "MAIN 3"));
  EXPECT_TRUE(Contains(exported(), "MAIN 5"));
  EXPECT_TRUE(ScreenShows(test_->screen, "Done!  Processed:  1 Conference(s) - 3 Message(s)"));

  // Anything else is refused on the help screen before a file of the BBS is
  // touched.
  struct Refusal {
    const char* commandLine;
    const char* message;
  };
  const Refusal refusals[] = {
      {"O -CX -MALL OUT.TXT", "INVALID CONFERENCE NUMBER!"},
      {"O -C1;X -MALL OUT.TXT", "INVALID CONFERENCE NUMBER!"},
      {"O -C2.5 -MALL OUT.TXT", "INVALID CONFERENCE NUMBER!"},
      {"O -C1-2-3 -MALL OUT.TXT", "INVALID CONFERENCE NUMBER!"},
      {"O -C0 -M1845X OUT.TXT", "INVALID MESSAGE PARAMETER!"},
      {"O -C0 -M1-2-3 OUT.TXT", "INVALID MESSAGE PARAMETER!"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.commandLine);
    FreshHost();
    EXPECT_EQ(Run(refusal.commandLine), kExitFatalMessage);
    EXPECT_TRUE(ScreenShows(test_->screen, refusal.message));
    EXPECT_EQ(Files(), before);
  }
}

// Finding 4: conferences 32,767 to 65,535 are conferences like any other,
// in all three programs and in the users files' flag areas.
TEST_F(HostileFilesTest, ConferencesUpTo65535) {
  BbsSpec spec;
  spec.conferences.resize(65536);
  spec.conferences[0] = {.name = "MAIN", .messages = {{.lines = {"MAIN 1"}}}};
  for (int32_t c : {32767, 32768, 65535}) {
    spec.conferences[static_cast<size_t>(c)] = {
        .name = "CONF " + std::to_string(c),
        .messages = {{.lines = {"IN " + std::to_string(c)}}, {.lines = {"MORE"}}}};
  }
  spec.users = {
      {.name = "THE SYSOP"},
      {.name = "JOHN DOE", .flagSet5 = {0, 32767, 32768, 65535}, .lastRead = {{65535, 1}}}};
  BbsTree& bbs = Build(spec);
  const int64_t area = bbs.UsersInfoAreaOffset(2);
  const int32_t n = bbs.FlagSetWidth();
  ASSERT_EQ(n, 8192);

  // The import posts into 65535 and marks the addressee there (set 1).
  EXPECT_EQ(Run("I -C65535 -T\"JOHN DOE\" NEW.TXT"), kExitCompleted);
  EXPECT_TRUE(Contains(ReadHostFile(bbs.MessageBaseFile(65535)), "NEW TEXT"));
  EXPECT_EQ(testing::ReadBytes(bbs.UsersInfoFile(), area + 65535 / 8, 1), "\x80");

  // The export reads JOHN DOE's scan flags and new messages of 32767 and
  // 65535 and sets his pointers there.
  EXPECT_EQ(Run("O -C32767;65535 -MS -U\"JOHN DOE\" -SET OUT.TXT"), kExitCompleted);
  const std::string exported = ReadHostFile(dir_.Join("OUT.TXT"));
  EXPECT_TRUE(Contains(exported, "IN 32767"));
  EXPECT_FALSE(Contains(exported, "IN 65535"));  // his pointer stood at 1
  EXPECT_TRUE(Contains(exported, "NEW TEXT"));
  EXPECT_TRUE(ScreenShows(test_->screen, "Done!  Processed:  2 Conference(s) - 4 Message(s)"));
  const auto pointer = [&](int32_t c) {
    return testing::ReadBytes(bbs.UsersInfoFile(), area + 5 * n - 15 + 4 * (c - 40), 4);
  };
  EXPECT_EQ(pointer(32767), testing::Int32Le(2));
  EXPECT_EQ(pointer(65535), testing::Int32Le(3));

  // quillpcb-check finds them; numbers beyond 65535 are not defined.
  EXPECT_EQ(Check({.conferenceLists = {"32767-32768", "65535-65536"}, .verbose = true}), 1);
  EXPECT_EQ(lines_, (std::vector<std::string>{
                        "conference 32767 (" + bbs.MessageBaseBbsPath(32767) +
                            "): 2 active, 0 killed, 0 problems",
                        "conference 32768 (" + bbs.MessageBaseBbsPath(32768) +
                            "): 2 active, 0 killed, 0 problems",
                        "conference 65535 (" + bbs.MessageBaseBbsPath(65535) +
                            "): 3 active, 0 killed, 0 problems",
                        "conference 65536 is not defined (the BBS has 65536 conferences, "
                        "numbered from 0)"}));
}

// Finding 5: nothing done is not success. A conference number beyond the
// board is logged as not defined; a date that names no day is refused.
TEST_F(HostileFilesTest, NothingDoneIsNotSuccess) {
  BbsSpec spec = FiveMessages();
  spec.conferences.resize(7, {.name = "MORE"});
  Build(spec);
  struct Case {
    const char* commandLine;
    const char* logLine;
  };
  const Case cases[] = {
      {"O -C99 -MALL OUT.TXT", "Conference number 99 is not defined yet."},
      {"O -C32767 -MALL OUT.TXT", "Conference number 32767 is not defined yet."},
      {"O -C5-99 -MALL OUT.TXT", "Conference numbers 7 to 99 are not defined yet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    std::filesystem::remove(dir_.Join("quillpcb.log"));
    FreshHost();
    EXPECT_EQ(Run(c.commandLine), kExitItemErrorsLogged);
    EXPECT_TRUE(Contains(Log(), std::string(c.logLine) + "\r\n")) << Log();
    // Standard error also says what the BBS has.
    std::string line = c.logLine;
    line.pop_back();
    EXPECT_TRUE(Contains(Errors(), "quillpcb: " + line +
                                       ": the BBS has 7 conferences, numbered 0 to 6; give -C "
                                       "conferences the BBS has\n"))
        << Errors();
  }
  for (const char* list : {"99", "32767"}) {
    EXPECT_EQ(Check({.conferenceLists = {list}}), 1);
    EXPECT_EQ(lines_, std::vector<std::string>{"conference " + std::string(list) +
                                               " is not defined (the BBS has 7 conferences, "
                                               "numbered from 0)"});
  }

  const TreeSnapshot before = Files();
  for (const char* date : {"131597", "023097", "000000", "ABCDEF"}) {
    SCOPED_TRACE(date);
    FreshHost();
    EXPECT_EQ(Run("O -C0 -MN" + std::string(date) + " OUT.TXT"), kExitFatalMessage);
    EXPECT_TRUE(ScreenShows(test_->screen, "INVALID MESSAGE PARAMETER N!"));
    EXPECT_EQ(Files(), before);
  }
}

// Finding 9: a run that needs the users file and cannot read the user's
// record there is refused naming it, before anything is written.
TEST_F(HostileFilesTest, AMissingUsersFileIsNamed) {
  BbsSpec spec = FiveMessages();
  spec.users.push_back({.name = "MARY SMITH", .flagSet5 = {0}});
  BbsTree& bbs = Build(spec);
  const std::string users = bbs.config().usersFile;
  const std::string users_before = ReadHostFile(bbs.UsersFile());
  testing::RemoveFile(bbs.UsersFile());
  const TreeSnapshot before = Files();
  struct Case {
    const char* commandLine;
    std::string message;
  };
  const std::string missing = "CANNOT LOCATE USERS FILE " + users + "!";
  const Case cases[] = {
      {"O -C0 -MALL -U\"MARY SMITH\" OUT.TXT", missing},
      {"O -C0 -MS OUT.TXT", missing},
      {"O -C0 -MALL -SET OUT.TXT", missing},
      {"O -C0 -MALL -F OUT.TXT", missing},  // the sysop's own name
      {"I -C0 -T\"MARY SMITH\" NEW.TXT", missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    FreshHost();
    EXPECT_EQ(Run(c.commandLine), kExitFatalMessage);
    EXPECT_TRUE(ScreenShows(test_->screen, c.message));
    EXPECT_TRUE(Contains(Errors(), "the users file is named on line 29 of")) << Errors();
    EXPECT_EQ(Files(), before);
  }
  // Runs that read no user's record go on without it.
  FreshHost();
  EXPECT_EQ(Run("O -C0 -MALL OUT.TXT"), kExitCompleted);
  FreshHost();
  EXPECT_EQ(Run("I -C0 NEW.TXT"), kExitCompleted);

  // A users file that ends before the user's record.
  WriteHostFile(bbs.UsersFile(), users_before.substr(0, 400));
  const TreeSnapshot cut = Files();
  FreshHost();
  EXPECT_EQ(Run("I -C0 -T\"MARY SMITH\" NEW.TXT"), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows(test_->screen, "HOLDS NO RECORD 2!"));
  EXPECT_EQ(Files(), cut);
}

// Finding 9: blanks and tabs behind a PCBOARD.DAT value are not part of it;
// a PCBOARD.DAT that ends before line 180 is refused naming the file and the
// line; a conference file whose header's record length it does not hold
// once is refused naming it.
TEST_F(HostileFilesTest, PcboardDatAndConferenceFileAsTheyAre) {
  BbsSpec spec = FiveMessages();
  spec.users.push_back({.name = "MARY SMITH", .flagSet5 = {0}});
  const std::string root = dir_.Join("BLANKS");
  spec.configLines[29] = root + "\\PCB\\USERS \t ";
  spec.configLines[31] = root + "\\PCB\\CNAMES\t";
  spec.configLines[180] = root + "\\PCB\\USERS.INF  ";
  Build(spec, "BLANKS");
  EXPECT_EQ(Run("I -C0 -T\"MARY SMITH\" NEW.TXT"), kExitCompleted) << Errors();
  EXPECT_EQ(Run("O -C0 -MS -U\"MARY SMITH\" OUT.TXT"), kExitCompleted) << Errors();
  EXPECT_TRUE(Contains(ReadHostFile(dir_.Join("OUT.TXT")), "NEW TEXT"));

  for (int lines : {108, 179}) {
    SCOPED_TRACE(lines);
    BbsSpec cut = FiveMessages();
    cut.configLineCount = lines;
    BbsTree& bbs = Build(cut, "CUT" + std::to_string(lines));
    const TreeSnapshot before = Files();
    for (const char* commandLine : {"I -C0 NEW.TXT", "O -C0 -MALL OUT.TXT"}) {
      FreshHost();
      EXPECT_EQ(Run(commandLine), kExitFatalMessage);
      EXPECT_TRUE(ScreenShows(test_->screen, "ENDS BEFORE LINE 180!"));
      EXPECT_TRUE(Contains(Errors(), "quillpcb: FILE " + bbs.config().configPath +
                                         " ENDS BEFORE LINE 180: " + bbs.ConfigFile() +
                                         ": the file ends after line " + std::to_string(lines) +
                                         "; the program reads lines up to 180\n"))
          << Errors();
      EXPECT_EQ(Files(), before);
    }
    EXPECT_EQ(Check({}), 1);
    EXPECT_EQ(lines_, std::vector<std::string>{bbs.config().configPath + " ends after line " +
                                               std::to_string(lines) + ", before line 180"});
  }

  BbsTree& bbs = Build(FiveMessages(), "RECORDS");
  OverwriteBytes(bbs.MainConferenceFile(), 0, "\xFF\xFF");  // records of 65535 bytes
  const TreeSnapshot before = Files();
  const std::string conferenceFile = bbs.config().conferenceNamesFile + ".@@@";
  for (const char* commandLine : {"I -C0 NEW.TXT", "O -CALL -MALL OUT.TXT"}) {
    FreshHost();
    EXPECT_EQ(Run(commandLine), kExitFatalMessage);
    EXPECT_TRUE(Contains(Errors(), "quillpcb: FILE " + conferenceFile +
                                       " HOLDS NO CONFERENCE RECORD: " + bbs.MainConferenceFile() +
                                       ": its header gives records of 65535 bytes, and it holds "
                                       "548 bytes behind its header\n"))
        << Errors();
    EXPECT_EQ(Files(), before);
  }
  EXPECT_EQ(Check({}), 1);
  EXPECT_EQ(lines_,
            std::vector<std::string>{conferenceFile +
                                     " holds no conference record: its header gives records "
                                     "of 65535 bytes, and it holds 548 bytes behind its header"});
}

}  // namespace
}  // namespace quill
