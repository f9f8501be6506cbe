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
  HostileFilesTest() : cwd_(dir_.path()) {
    WriteHostFile(dir_.Join("NEW.TXT"), "NEW TEXT\r\n");
  }

  // Builds the BBS in a directory of its own, `name`, beside the current
  // directory, and makes it the one the programs find.
  BbsTree& Build(const BbsSpec& spec, const std::string& name = "BBS") {
    bbs_ = std::make_unique<BbsTree>(dir_.Join(name), spec);
    test_ = std::make_unique<testing::TestHost>();
    for (const auto& [variable, value] : bbs_->environment()) {
      test_->environment.variables[variable] = value;
    }
    return *bbs_;
  }

  int Run(std::string_view commandLine) {
    return RunMain(test_->host, commandLine, kDrivers);
  }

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
    spec.conferences.push_back({.name = "TARGET", .messageBaseField = c.field,
                                .writeMessageBase = false});
    // Conference 2's base is the index of a conference 1 whose base is CONF2.
    spec.conferences.push_back({.name = "THIRD", .messageBaseField = "..\\MSGS\\CONF2.idx",
                                .messages = {{.lines = {"THIRD"}}}});
    BbsTree& bbs = Build(spec, c.name);
    std::filesystem::create_symlink("../USERS", bbs.HostPathOf(bbs.BbsPath("PCB\\MSGS\\LINK")));
    const std::string base = bbs.MessageBaseBbsPath(1);
    const std::string path = c.index ? base + ".idx" : base;
    const std::string other = c.otherFile(bbs);
    const TreeSnapshot before = Files();

    EXPECT_EQ(Run("I -C1 NEW.TXT"), kExitFatalMessage);
    EXPECT_EQ(Files(), before);
    const std::string refusal = std::string(c.index ? "MESSAGE INDEX " : "MESSAGE BASE ") + path +
                                " IS A FILE OF THE BBS";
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
                          " is the BBS's " + other +
                          "; neither repaired nor checked"});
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
  BbsTree& bbs = Build(spec, "BASE");
  EXPECT_EQ(Run("O -C1 -MALL -TS\"\x1B[2J\" OUT.TXT"), kExitItemErrorsLogged);
  EXPECT_EQ(ControlsOnScreen(test_->screen), "");
  EXPECT_EQ(ControlsIn(Errors(), "\n"), "");
  EXPECT_EQ(ControlsIn(Log(), "\r\n"), "");
  const std::string base = bbs.MessageBaseBbsPath(1);
  const std::string visibleBase = base.substr(0, base.size() - hostile.size()) + shown;
  EXPECT_TRUE(Contains(Log(), "Syntax used: QUILLPCB O -C1 -MALL -TS\"^[[2J\" OUT.TXT\r\n")) << Log();
  EXPECT_TRUE(Contains(Log(), "Conference number 1: " + visibleBase + " could not be read.\r\n"))
      << Log();
  EXPECT_TRUE(Contains(Errors(), "quillpcb: Conference number 1: " + visibleBase)) << Errors();

  // quillpcb-check's line about that conference.
  Check({.conferenceLists = {"1"}, .verbose = true});
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "conference 1 (" + visibleBase + "): 0 active, 0 killed, 0 problems");
}

}  // namespace
}  // namespace quill
