/*
 * Exercises CheckBbs and ParseCheckArguments. Each fixture test builds a sample board with
 * BbsTree, damages one of its files through the file-edit helpers where needed, and runs CheckBbs
 * through the fixture's Check. Check collects every reported line in lines_ and returns the
 * problem count that CheckBbs gives back. Expected lines are built from the tree's own path
 * accessors, so they hold wherever the tree is written. The ParseCheckArguments tests need no
 * board: they check the settings, or the error message, produced for given argument vectors.
 */
#include "check/bbs_check.h"

#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/posix_file_system.h"
#include "sample/bbs_tree.h"
#include "support/direct_file_system.h"
#include "support/file_edit.h"
#include "support/host_doubles.h"

namespace quill {
namespace {

// Conference 0 with three messages (the second opened by a SUBJECT extended
// header, the third deleted), 1 with one long message numbered 50, 2 not
// defined, 3 defined without messages.
BbsSpec SampleSpec() {
  // The 300-character line is what makes conference 1's message long. Its lowMessageNumber of 50
  // numbers that only message 50, the number later problem lines quote.
  return {.conferences = {{.name = "MAIN BOARD",
                           .messages = {{.lines = {"HELLO"}},
                                        {.subject = "A SUBJECT OF MORE THAN 25 CHARACTERS",
                                         .lines = {"FIRST", "", "THIRD"},
                                         .extendedHeaders = {{"SUBJECT", "A SUBJECT OF MORE"}}},
                                        {.lines = {"GONE"}, .deleted = true}}},
                          {.name = "SUPPORT",
                           .messages = {{.lines = {std::string(300, 'X'), "END"}}},
                           .lowMessageNumber = 50},
                          {},
                          {.name = "EMPTY"}},
          .users = {{.name = "THE SYSOP"}}};
}

class BbsCheckTest : public ::testing::Test {
 protected:
  // Gives CheckBbs an environment holding the tree's variables, so it finds PCBOARD.DAT the way
  // the program would under that board.
  int64_t Check(FileSystem& files, const BbsTree& bbs, const BbsCheckSettings& settings) {
    FakeEnvironment environment;
    environment.variables = bbs.environment();
    return Check(files, environment, settings);
  }

  // Clears lines_ first, so each call's lines stand alone. The number returned counts problem
  // lines, not conferences: a range of undefined conferences such as 5-9 counts once.
  int64_t Check(FileSystem& files, Environment& environment, const BbsCheckSettings& settings) {
    lines_.clear();
    return CheckBbs(files, environment, settings,
                    [&](const std::string& line) { lines_.push_back(line); });
  }

  // Used by every fixture test except FindsTheBbsThroughDriveMappings, which builds its own
  // PosixFileSystem over the environment's drive mappings.
  DirectFileSystem files_;
  // The lines reported by the latest Check, in the order CheckBbs reported them.
  std::vector<std::string> lines_;
};

// Quiet mode prints nothing for a sound board. Verbose mode prints one summary per defined
// conference: 0 counts its deleted message as killed (2 active, 1 killed), and undefined
// conference 2 gets no line when no list names it.
TEST_F(BbsCheckTest, SoundBbsHasNoProblems) {
  BbsTree bbs(SampleSpec());
  EXPECT_EQ(Check(files_, bbs, {}), 0);
  EXPECT_TRUE(lines_.empty());

  EXPECT_EQ(Check(files_, bbs, {.verbose = true}), 0);
  EXPECT_EQ(
      lines_,
      (std::vector<std::string>{
          "conference 0 (" + bbs.MessageBaseBbsPath(0) + "): 2 active, 1 killed, 0 problems",
          "conference 1 (" + bbs.MessageBaseBbsPath(1) + "): 1 active, 0 killed, 0 problems",
          "conference 3 (" + bbs.MessageBaseBbsPath(3) + "): 0 active, 0 killed, 0 problems"}));
}

// The line separator comes from PCBOARD.DAT line 208: a "foreign" board's
// bases, whose lines end with CR, are sound there and not on a board that
// PCBOARD.DAT calls ordinary.
TEST_F(BbsCheckTest, LineSeparatorOfTheBoard) {
  BbsSpec spec = SampleSpec();
  spec.foreignBoard = true;
  BbsTree foreign(spec);
  EXPECT_EQ(Check(files_, foreign, {}), 0);
  EXPECT_TRUE(lines_.empty());
  spec.configLines = {{208, "0"}};
  BbsTree ordinary(spec);
  // Asking only for list "1" limits the check, and so its single problem line, to conference 1 and
  // its message 50.
  EXPECT_EQ(Check(files_, ordinary, {.conferenceLists = {"1"}}), 1);
  EXPECT_EQ(lines_, (std::vector<std::string>{
                        "conference 1 (" + ordinary.MessageBaseBbsPath(1) +
                        "): message 50: its lines end with 0x0D, but this board ends message "
                        "lines with 0xE3 (PCBOARD.DAT line 208)"}));
}

TEST_F(BbsCheckTest, FindsTheBbsThroughDriveMappings) {
  TempDir drive;
  BbsSpec spec = SampleSpec();
  spec.drive = 'C';
  spec.diskNames = NameCase::kLower;
  BbsTree bbs(drive.path(), spec);
  FakeEnvironment environment;
  environment.variables = bbs.environment();
  PosixFileSystem files(environment);
  EXPECT_EQ(Check(files, environment, {.verbose = true}), 0);
  // Three summaries, for conferences 0, 1 and 3; conference 2 is undefined.
  EXPECT_EQ(lines_.size(), 3u);
  EXPECT_EQ(lines_[0],
            "conference 0 (" + bbs.MessageBaseBbsPath(0) + "): 2 active, 1 killed, 0 problems");
  // The line names the base by its BBS-side DOS path, even though the tree stores its names in
  // lower case on disk.
  EXPECT_EQ(bbs.MessageBaseBbsPath(0), "C:\\PCB\\MSGS\\CONF0");

  // -X in place of PCBDAT.
  environment.variables.erase("PCBDAT");
  // With PCBDAT gone, the DOS path given as -X is mapped through the same drive variable, and the
  // board is still found.
  EXPECT_EQ(Check(files, environment, {.pcboardDatPath = "C:\\PCB\\PCBOARD.DAT"}), 0);
  EXPECT_TRUE(lines_.empty());
}

TEST_F(BbsCheckTest, EachLineNamesConferenceAndBase) {
  BbsTree bbs(SampleSpec());
  testing::TruncateFile(bbs.MessageIndexFile(1), 0);
  testing::OverwriteBytes(bbs.MessageBaseFile(0), 16, "LOCKED");
  // One problem per damaged conference. Offset 16 of the base is the lock field the check reads,
  // and an empty index leaves message 50 without a record. The lines come out in conference order.
  EXPECT_EQ(Check(files_, bbs, {}), 2);
  EXPECT_EQ(lines_, (std::vector<std::string>{
                        "conference 0 (" + bbs.MessageBaseBbsPath(0) +
                            "): the lock field holds \"LOCKED\": a writer is appending now, or "
                            "stopped while appending",
                        "conference 1 (" + bbs.MessageBaseBbsPath(1) +
                            "): the index holds 0 records, 1 fewer than message 50 needs: message "
                            "50 has none"}));
}

TEST_F(BbsCheckTest, ConferencesAskedFor) {
  BbsTree bbs(SampleSpec());
  // Conference 0 is damaged but not asked for, so it adds neither a line nor a problem.
  testing::TruncateFile(bbs.MessageIndexFile(0), 0);  // not asked for: not seen
  // Returns 2: conference 1's summary has no problem, while the undefined conference 2 and the
  // undefined range 5-9 are one problem each.
  EXPECT_EQ(Check(files_, bbs, {.conferenceLists = {"1", "2;5-9"}, .verbose = true}), 2);
  EXPECT_EQ(
      lines_,
      (std::vector<std::string>{
          "conference 1 (" + bbs.MessageBaseBbsPath(1) + "): 1 active, 0 killed, 0 problems",
          "conference 2 is not defined",
          "conferences 5 to 9 are not defined (the BBS has 4 conferences, numbered from 0)"}));
}

TEST_F(BbsCheckTest, DefinedConferenceWithoutBasePath) {
  BbsTree bbs(SampleSpec());
  // Blanking these 32 bytes leaves conference 3 defined but without a base path. That is the only
  // problem, and no summaries print because verbose is off.
  testing::OverwriteBytes(bbs.MainConferenceFile(), 2 + 548 * 3 + 27, std::string(32, ' '));
  EXPECT_EQ(Check(files_, bbs, {}), 1);
  EXPECT_EQ(lines_, std::vector<std::string>{"conference 3 has no message base path"});
}

// Each line says where the BBS was looked for, what the system said, and
// what to set.
TEST_F(BbsCheckTest, BbsThatCannotBeFound) {
  FakeEnvironment environment;
  // An empty environment and no pcboard.dat in the current directory give one problem. The line
  // names the directory searched and both ways to point at the file.
  EXPECT_EQ(Check(files_, environment, {}), 1);
  EXPECT_EQ(lines_, std::vector<std::string>{
                        "cannot locate PCBOARD.DAT: PCBDAT is not set, and there is no "
                        "pcboard.dat in the current directory " +
                        files_.CurrentDirectory() + "; set PCBDAT to its path or give -X path"});

  // An explicit path that fails is reported with the system's error text and only the -X advice,
  // since PCBDAT plays no part here.
  EXPECT_EQ(Check(files_, environment, {.pcboardDatPath = "/nonexistent/PCBOARD.DAT"}), 1);
  EXPECT_EQ(lines_, std::vector<std::string>{
                        "cannot locate /nonexistent/PCBOARD.DAT: /nonexistent/PCBOARD.DAT: No "
                        "such file or directory; give -X the path of PCBOARD.DAT"});

  BbsTree bbs(SampleSpec());
  testing::RemoveFile(bbs.MainConferenceFile());
  EXPECT_EQ(Check(files_, bbs, {}), 1);
  EXPECT_EQ(lines_, std::vector<std::string>{"cannot locate " + bbs.BbsPath("PCB\\CNAMES") +
                                             ".@@@ (line 31 of " + bbs.config().configPath +
                                             "): " + bbs.root() +
                                             "/PCB/CNAMES.@@@: No such file or directory"});
}

// -X takes its path either glued on or as the next argument, and lower-case -x works too.
// Arguments such as "-2" that are not options become conference lists.
TEST(ParseCheckArgumentsTest, OptionsAndLists) {
  Result<BbsCheckSettings> settings =
      ParseCheckArguments({"-v", "-XC:\\PCB\\PCBOARD.DAT", "1;3-5", "-2", "7"});
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->verbose);
  EXPECT_FALSE(settings->help);
  EXPECT_EQ(settings->pcboardDatPath, "C:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(settings->conferenceLists, (std::vector<std::string>{"1;3-5", "-2", "7"}));

  settings = ParseCheckArguments({"-x", "/srv/PCBOARD.DAT", "--help"});
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->pcboardDatPath, "/srv/PCBOARD.DAT");
  EXPECT_TRUE(settings->help);
  EXPECT_FALSE(settings->repair);
  EXPECT_TRUE(settings->conferenceLists.empty());

  // Lists in the order given, wherever the options stand.
  settings = ParseCheckArguments({"-10", "--repair", "3", "--verbose", "--version", "-X", "-2"});
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->repair);
  EXPECT_TRUE(settings->verbose);
  EXPECT_TRUE(settings->version);
  EXPECT_EQ(settings->pcboardDatPath, "-2");
  EXPECT_EQ(settings->conferenceLists, (std::vector<std::string>{"-10", "3"}));
}

// Each call must fail; the lambda returns the status message to compare.
TEST(ParseCheckArgumentsTest, UnusableArguments) {
  const auto error = [](const std::vector<std::string>& arguments) {
    Result<BbsCheckSettings> settings = ParseCheckArguments(arguments);
    EXPECT_FALSE(settings);
    return settings.status().message();
  };
  EXPECT_EQ(error({"-q"}), "unknown option -q");
  // A trailing -X with nothing after it is an error, even after a valid list.
  EXPECT_EQ(error({"1", "-X"}), "-X needs the path of PCBOARD.DAT");
  // Long options match only exactly: no prefix matching and no "=value" form.
  EXPECT_EQ(error({"--repairs"}), "unknown option --repairs");
  EXPECT_EQ(error({"--repair=3"}), "unknown option --repair=3");
  // Each malformed list is rejected with one message that quotes the valid forms. "1;X" shows that
  // one bad part spoils the whole list.
  for (const char* list : {"X", "1;X", "2.5", "1-3-5", "3--1"}) {
    EXPECT_EQ(error({"1", list}),
              std::string(list) + " is not a conference list (such as 5, 1;3-5, -5 or 7-)");
  }
}

}  // namespace
}  // namespace quill
