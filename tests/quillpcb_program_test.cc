// quillpcb as a sysop runs it from a shell: file names reach the host as
// typed, paths in the BBS's files stay on its drive, and every refusal says on
// standard error what was tried and how to fix it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/built_program.h"
#include "support/file_edit.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;

// A BBS on drive C, the directory `c` of a scratch tree; the tree's other
// directories lie outside every drive. Conference 0 holds one message;
// conference 1's base is named "C:\..\VICTIM".
class QuillpcbProgramTest : public ::testing::Test {
 protected:
  QuillpcbProgramTest() {
    std::filesystem::create_directories(Drive());
    std::filesystem::create_directories(Outside());
    bbs_ = std::make_unique<BbsTree>(
        Drive(), BbsSpec{
                     .conferences = {{.name = "MAIN", .messages = {{.lines = {"HI"}}}},
                                     {.name = "ESCAPE",
                                      .messageBaseField = "C:\\..\\VICTIM",
                                      .writeMessageBase = false}},
                     .drive = 'C',
                 });
  }

  std::string Drive() const { return tree_.Join("c"); }
  std::string Outside() const { return tree_.Join("outside"); }

  // Runs quillpcb in `directory` with `arguments`, each one argument of its
  // own; `output` is what it wrote on standard error.
  testing::ProgramOutcome Quillpcb(const std::string& directory,
                                   const std::vector<std::string>& arguments,
                                   std::map<std::string, std::string> environment) {
    std::string command = "cd " + QuoteForShell(directory) + " && " + BuiltProgramPath("quillpcb");
    for (const std::string& argument : arguments) command += " " + QuoteForShell(argument);
    return testing::RunProgram("sh -c " + QuoteForShell(command + " 2>&1 >/dev/null"), environment);
  }
  testing::ProgramOutcome Quillpcb(const std::string& directory,
                                   const std::vector<std::string>& arguments) {
    return Quillpcb(directory, arguments, bbs_->environment());
  }

  std::string Base(int conference) const { return ReadHostFile(bbs_->MessageBaseFile(conference)); }

  TempDir tree_;
  std::unique_ptr<BbsTree> bbs_;
};

TEST_F(QuillpcbProgramTest, OutputNamesAreHostNamesAsTypedFromInsideADrive) {
  // An absolute name, from a current directory inside the drive.
  const std::string absolute = Outside() + "/x.txt";
  EXPECT_EQ(Quillpcb(Drive(), {"O", "-C0", "-MALL", absolute}).exitStatus, 0);
  EXPECT_NE(ReadHostFile(absolute).find("HI"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Drive() + Outside()));

  // One argument is one name, blanks and all.
  std::filesystem::create_directories(Drive() + "/My Exports");
  WriteHostFile(Drive() + "/My", "keep");
  EXPECT_EQ(Quillpcb(Drive(), {"O", "-C0", "-MALL", "My Exports/today.txt"}).exitStatus, 0);
  EXPECT_NE(ReadHostFile(Drive() + "/My Exports/today.txt").find("HI"), std::string::npos);
  EXPECT_EQ(ReadHostFile(Drive() + "/My"), "keep");

  // UTF-8 names are two names, not one code page 437 "??".
  const std::string japan = "\xE6\x97\xA5\xE6\x9C\xAC.txt";
  const std::string china = "\xE4\xB8\xAD\xE5\x9B\xBD.txt";
  EXPECT_EQ(Quillpcb(Outside(), {"O", "-C0", "-MALL", japan}).exitStatus, 0);
  EXPECT_EQ(Quillpcb(Outside(), {"O", "-C0", "-MALL", "-NOH", china}).exitStatus, 0);
  EXPECT_TRUE(HostFileExists(Outside() + "/" + japan));
  EXPECT_TRUE(HostFileExists(Outside() + "/" + china));
  EXPECT_NE(ReadHostFile(Outside() + "/" + japan), ReadHostFile(Outside() + "/" + china));
}

TEST_F(QuillpcbProgramTest, InputNamesAreHostNamesAsTyped) {
  const std::string naive = "na\xC3\xAFve.txt";
  WriteHostFile(Outside() + "/" + naive, "FIRST TEXT\r\n");
  EXPECT_EQ(Quillpcb(Drive(), {"I", "-C0", Outside() + "/" + naive}).exitStatus, 0);
  // The BBS gets the name in code page 437.
  EXPECT_NE(Base(0).find("Text: NA\x8BVE.TXT"), std::string::npos);
  EXPECT_NE(Base(0).find("FIRST TEXT"), std::string::npos);

  // Blanks in the name and in an attached file's; a name found whatever its
  // case when it is not there as typed.
  WriteHostFile(Outside() + "/second text.txt", "SECOND TEXT\r\n");
  WriteHostFile(Outside() + "/Read Me.txt", "THIRD TEXT\r\n");
  EXPECT_EQ(Quillpcb(Outside(), {"I", "-C0", "second text.txt"}).exitStatus, 0);
  EXPECT_EQ(Quillpcb(Outside(), {"I", "-C0", "READ ME.TXT"}).exitStatus, 0);
  EXPECT_NE(Base(0).find("SECOND TEXT"), std::string::npos);
  EXPECT_NE(Base(0).find("THIRD TEXT"), std::string::npos);
}

TEST_F(QuillpcbProgramTest, PathsInTheBbsFilesNeverLeaveTheDrive) {
  WriteHostFile(tree_.Join("VICTIM"), "precious");
  WriteHostFile(tree_.Join("SECRET.TXT"), "SECRET TEXT\r\n");
  WriteHostFile(Outside() + "/NOTE.TXT", "A NOTE\r\n");
  // A conference whose base is named above the drive's root.
  EXPECT_EQ(Quillpcb(Outside(), {"I", "-C1", "NOTE.TXT"}).exitStatus, 0);
  EXPECT_EQ(ReadHostFile(tree_.Join("VICTIM")), "precious");
  EXPECT_NE(ReadHostFile(Drive() + "/VICTIM").find("A NOTE"), std::string::npos);
  // A list line that climbs above the drive's root names the drive's root.
  // (There is no C:\SECRET.TXT: that line is logged, exit status 1.)
  WriteHostFile(Outside() + "/LIST.LST", "C:\\..\\SECRET.TXT\r\nNOTE.TXT\r\n");
  EXPECT_EQ(Quillpcb(Outside(), {"I", "-C0", "@LIST.LST"}).exitStatus, 1);
  EXPECT_EQ(Base(0).find("SECRET TEXT"), std::string::npos);
  EXPECT_NE(Base(0).find("A NOTE"), std::string::npos);
}

TEST_F(QuillpcbProgramTest, RefusalsSayOnStandardErrorWhatWasTriedAndHowToFixIt) {
  // No PCBOARD.DAT anywhere.
  testing::ProgramOutcome outcome = Quillpcb(Outside(), {"O", "-C0", "OUT.TXT"}, {});
  EXPECT_EQ(outcome.exitStatus, 2);
  EXPECT_EQ(outcome.output,
            "quillpcb: CANNOT LOCATE FILE PCBOARD.DAT: PCBDAT is not set, and there is no "
            "pcboard.dat in the current directory " +
                Outside() + "; set PCBDAT to the path of PCBOARD.DAT or give -X<path>\n");

  // An output file that cannot be created.
  outcome = Quillpcb(Outside(), {"O", "-C0", Outside() + "/none/x.txt"});
  EXPECT_EQ(outcome.exitStatus, 2);
  // The screen's message is in upper case; the host path as it is.
  std::string shown = Outside() + "/NONE/X.TXT";
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(outcome.output, "quillpcb: CANNOT CREATE FILE " + shown + ": " + Outside() +
                                "/none/x.txt: No such file or directory\n");

  // An attached file that is not there.
  WriteHostFile(Outside() + "/NOTE.TXT", "A NOTE\r\n");
  outcome = Quillpcb(Outside(), {"I", "-C0", "-Amissing file.zip", "NOTE.TXT"});
  EXPECT_EQ(outcome.exitStatus, 2);
  EXPECT_EQ(outcome.output,
            "quillpcb: CANNOT LOCATE ATTACHED FILE OR FILE EMPTY (missing file.zip): "
            "missing file.zip: No such file or directory\n");

  // An input file on a drive without mapping.
  outcome = Quillpcb(Outside(), {"I", "-C0", "D:\\TEXT.TXT"});
  EXPECT_EQ(outcome.exitStatus, 2);
  // The drive is named once, on the refusal's line.
  EXPECT_EQ(outcome.output,
            "quillpcb: UNABLE TO LOCATE MESSAGE INPUT FILE OR FILE EMPTY: drive D: is not mapped "
            "to a host directory; set QUILLPCB_DRIVE_D\n");
}

// Each refusal and logged problem names on standard error the value it
// refused and what to change: the conference and how many the BBS has, the
// user and the conference, the index a name was looked up in, the system's
// error for an output that cannot be written, and the variables a relative
// path or a drive letter needs.
TEST(RefusalLinesTest, EachNamesItsValueAndTheNextStep) {
  TempDir tree;
  const std::string drive = tree.Join("c");
  const std::string work = tree.Join("work");
  std::filesystem::create_directories(work);
  WriteHostFile(work + "/NOTE.TXT", "A NOTE\r\n");
  BbsTree bbs(drive, BbsSpec{
                         .conferences = {{.name = "MAIN", .messages = {{.lines = {"HI"}}}},
                                         {.name = "SECOND"},
                                         {.name = "NEWS", .readOnly = 1}},
                         // MARY is locked out of conference 0.
                         .users = {{.name = "SYSOP", .flagSet5 = {0, 1, 2}},
                                   {.name = "JOHN DOE", .flagSet5 = {0}},
                                   {.name = "MARY", .flagSet4 = {0}, .flagSet5 = {0}}},
                         .drive = 'C',
                     });
  std::map<std::string, std::string> relative = bbs.environment();
  // Line 31 names the conference file relative to the BBS's home directory.
  std::filesystem::create_directories(tree.Join("relative"));
  std::string config = ReadHostFile(bbs.ConfigFile());
  const size_t line31 = [&] {
    size_t at = 0;
    for (int line = 1; line < 31; ++line) at = config.find("\r\n", at) + 2;
    return at;
  }();
  config.replace(line31, config.find("\r\n", line31) - line31, "PCB\\CNAMES");
  WriteHostFile(tree.Join("relative/PCBOARD.DAT"), config);
  relative["PCBDAT"] = tree.Join("relative/PCBOARD.DAT");
  const std::string setHome =
      "; set PCBDRIVE and PCBDIR to the BBS's home directory as the BBS has them (such as "
      "PCBDRIVE=C: and PCBDIR=\\PCB)\n";

  const struct {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    int exitStatus;
    std::string errors;
  } cases[] = {
      {{"I", "-C5", "NOTE.TXT"},
       bbs.environment(),
       2,
       "quillpcb: INVALID CONFERENCE NUMBER: conference 5 is not in " + bbs.MainConferenceFile() +
           ": the BBS has 3 conferences, numbered 0 to 2; give -C one of them\n"},
      {{"I", "-C1", "-TJOHN DOE", "NOTE.TXT"},
       bbs.environment(),
       2,
       "quillpcb: USER DID NOT SELECT THIS CONFERENCE FOR SCANNING: the addressee JOHN DOE (-T, "
       "record 2 of " +
           bbs.UsersFile() +
           ") has not selected conference 1 for scanning; give -T another addressee or -C "
           "another conference, or have the user select it on the BBS\n"},
      {{"I", "-C0", "-TMARY", "NOTE.TXT"},
       bbs.environment(),
       2,
       "quillpcb: USER IS LOCKED OUT FROM THIS CONFERENCE: the addressee MARY (-T, record 3 of " +
           bbs.UsersFile() +
           ") is locked out of conference 0; give -T another addressee or -C another "
           "conference\n"},
      {{"I", "-C2", "NOTE.TXT"},
       bbs.environment(),
       2,
       "quillpcb: CONFERENCE IS READ-ONLY: conference 2 (NEWS) is read-only on the BBS; give -C "
       "another conference\n"},
      {{"O", "-C0", "-MA", "OUT.TXT"},
       bbs.environment(),
       2,
       "quillpcb: INVALID MESSAGE PARAMETER: -MA is no message selection; give -MS (the new "
       "messages), -MALL, -ML<count> (the last ones), -MN<mmddyy> (those since a date) or "
       "message numbers such as -M1;3-5\n"},
      {{"O", "-C0", "-MALL", "-UFOO", "OUT.TXT"},
       bbs.environment(),
       2,
       "quillpcb: 'FOO' IS INVALID USER NAME: FOO is not in the user index " +
           bbs.UserIndexFile("pcbndx.F") + " of the users file " + bbs.UsersFile() +
           "; give -U the name of a user as the BBS has it\n"},
      {{"O", "-C7", "-MALL", "OUT.TXT"},
       bbs.environment(),
       1,
       "quillpcb: Conference number 7 is not defined yet: the BBS has 3 conferences, numbered 0 "
       "to 2; give -C conferences the BBS has\n"},
      {{"O", "-C0", "-MALL", "/dev/full"},
       bbs.environment(),
       1,
       "quillpcb: Output file /DEV/FULL could not be written (/dev/full: No space left on "
       "device): name another output file, or make room where it is\n"},
      {{"I", "-C0", "NOTE.TXT"},
       relative,
       2,
       "quillpcb: CANNOT LOCATE PCB\\CNAMES.@@@ FILE: PCB/CNAMES.@@@: No such file or "
       "directory; line 31 of " +
           relative["PCBDAT"] +
           " gives PCB\\CNAMES, a path from the BBS's home directory, and neither PCBDRIVE nor "
           "PCBDIR is set, so it was taken from the current directory " +
           work + setHome},
      // One line, which names the variable once.
      {{"I", "-C0", "NOTE.TXT"},
       {{"PCBDAT", "C:\\PCB\\PCBOARD.DAT"}},
       2,
       "quillpcb: CANNOT LOCATE FILE C:\\PCB\\PCBOARD.DAT: PCBDAT names C:\\PCB\\PCBOARD.DAT, on "
       "drive C:, which is not mapped to a host directory; set QUILLPCB_DRIVE_C to the "
       "directory that holds the files of drive C:\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
    std::string command = "cd " + QuoteForShell(work) + " && " + BuiltProgramPath("quillpcb");
    for (const std::string& argument : c.arguments) command += " " + QuoteForShell(argument);
    const testing::ProgramOutcome outcome =
        testing::RunProgram("sh -c " + QuoteForShell(command + " 2>&1 >/dev/null"), c.environment);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(outcome.output, c.errors);
  }
  // With the home directory set as the line asks, the same line finds the file.
  relative["PCBDRIVE"] = "C:";
  relative["PCBDIR"] = "\\";
  const std::string command = "cd " + QuoteForShell(work) + " && " + BuiltProgramPath("quillpcb") +
                              " I -C0 NOTE.TXT 2>&1 >/dev/null";
  EXPECT_EQ(testing::RunProgram("sh -c " + QuoteForShell(command), relative).exitStatus, 0);
}

// An index holds at most 32,767 records: an import to a conference whose
// index holds that many, or more, is refused with the count it holds, and
// nothing is written.
TEST_F(QuillpcbProgramTest, FullIndexIsRefusedWithItsCount) {
  WriteHostFile(Outside() + "/NOTE.TXT", "A NOTE\r\n");
  const std::string index = bbs_->MessageIndexFile(0);
  for (int64_t records : {32767, 100014}) {
    SCOPED_TRACE(records);
    testing::TruncateFile(index, records * 64);
    const std::string base = Base(0);
    const testing::ProgramOutcome outcome = Quillpcb(Outside(), {"I", "-C0", "NOTE.TXT"});
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.output, "quillpcb: MESSAGE INDEX IS FULL (" + bbs_->MessageBaseBbsPath(0) +
                                  ".idx): " + index + " holds " + std::to_string(records) +
                                  " index records; an index holds at most 32767: have the BBS "
                                  "pack or renumber conference 0, or give -C another "
                                  "conference\n");
    EXPECT_EQ(Base(0), base);
    EXPECT_EQ(testing::FileLength(index), records * 64);
  }
}

// Unknown options and arguments beyond the file are ignored, as they always
// were, but named; a long option typed with one hyphen is named as the
// option it was read as. The exit status is the run's own.
TEST_F(QuillpcbProgramTest, IgnoredOptionsAndArgumentsAreNamed) {
  WriteHostFile(Outside() + "/NOTE.TXT", "A NOTE\r\n");
  testing::ProgramOutcome outcome =
      Quillpcb(Outside(), {"O", "-C0", "-MALL", "-LONGG", "--bogus", "OUT.TXT", "EXTRA.TXT"});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output,
            "quillpcb: ignored: -LONGG --bogus EXTRA.TXT (mode O takes each of its own options "
            "once, and one output file; see quillpcb --help)\n");
  EXPECT_NE(ReadHostFile(Outside() + "/OUT.TXT").find("HI"), std::string::npos);
  EXPECT_FALSE(HostFileExists(Outside() + "/EXTRA.TXT"));

  outcome = Quillpcb(Outside(), {"I", "-C0", "-q", "NOTE.TXT", "other.txt", "--quiet"});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output,
            "quillpcb: ignored: -q other.txt (mode I takes each of its own options once, and "
            "one text file or @list; see quillpcb --help)\n");

  outcome = Quillpcb(Outside(), {"O", "-C0", "-MALL", "-json", "OUT.TXT"});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output,
            "quillpcb: ignored: -json (mode O takes each of its own options once, and one "
            "output file; see quillpcb --help)\n"
            "quillpcb: -json is no option of mode O; the long option is --json\n");

  // -utf8 is -U with the user name TF8, whom the BBS does not have.
  outcome = Quillpcb(Outside(), {"O", "-C0", "-MALL", "-utf8", "OUT.TXT"});
  EXPECT_EQ(outcome.exitStatus, 2);
  EXPECT_TRUE(
      outcome.output.starts_with("quillpcb: -utf8 is read as -U\"TF8\"; the long option is --utf8\n"
                                 "quillpcb: 'TF8' IS INVALID USER NAME: "))
      << outcome.output;
  // -dry-run in mode I is -D, a real run.
  outcome = Quillpcb(Outside(), {"I", "-C0", "-dry-run", "NOTE.TXT"});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, "quillpcb: -dry-run is read as -D; the long option is --dry-run\n");
}

// To the BBS, which ignores case, a name that differs from one of its files
// beside it only in case is that file: such an output is refused like the
// file itself, and no file of the BBS is written.
TEST_F(QuillpcbProgramTest, OutputNamedLikeABbsFileButForCaseIsRefused) {
  namespace fs = std::filesystem;
  const fs::path base = bbs_->MessageBaseFile(0);
  const fs::path pcb = fs::path(bbs_->UsersFile()).parent_path();
  // A file of the sysop's that is already such a twin keeps its bytes.
  const fs::path index_twin = base.parent_path() / "conf0.Idx";
  WriteHostFile(index_twin, "MINE");
  const struct {
    fs::path directory;
    std::string name;
    std::string bbsFile;
  } cases[] = {
      {base.parent_path(), "conf0", "C:\\PCB\\MSGS\\CONF0"},
      {base.parent_path(), "conf0.Idx", "C:\\PCB\\MSGS\\CONF0.idx"},
      {pcb, "users", "C:\\PCB\\USERS"},
      {pcb, "Pcboard.Dat", "C:\\PCB\\PCBOARD.DAT"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(HostFileExists(c.directory / c.name) && c.directory / c.name != index_twin);
    const std::map<std::string, std::string> before = testing::TreeBytes(Drive());
    const testing::ProgramOutcome outcome = Quillpcb(c.directory, {"O", "-C0", "-MALL", c.name});
    EXPECT_EQ(outcome.exitStatus, 2) << c.name;
    std::string shown = c.name;
    for (char& letter : shown) letter = static_cast<char>(std::toupper(letter));
    EXPECT_EQ(outcome.output, "quillpcb: OUTPUT FILE " + shown +
                                  " IS A FILE OF THE BBS: the output file " + c.name +
                                  " differs only in case from the BBS's " + c.bbsFile +
                                  "; name another output file\n")
        << c.name;
    std::map<std::string, std::string> after = testing::TreeBytes(Drive());
    // (Whether the check leaves an empty file under the new name is the
    // output check's own matter; the BBS's files are what counts here.)
    if (c.directory / c.name != index_twin) {
      after.erase(fs::relative(c.directory / c.name, Drive()).string());
    }
    EXPECT_EQ(after, before) << c.name;
  }
  EXPECT_EQ(ReadHostFile(index_twin), "MINE");
}

TEST_F(QuillpcbProgramTest, HelpAndVersionOnStandardOutput) {
  for (const char* argument : {"--help", "-h", "--version"}) {
    const std::string command = BuiltProgramPath("quillpcb") + " " + argument;
    testing::ProgramOutcome outcome = testing::RunProgram(command, {});
    EXPECT_EQ(outcome.exitStatus, 0) << argument;
    EXPECT_EQ(outcome.output.starts_with(argument[2] == 'v' ? "quillpcb " : "Usage: quillpcb"),
              true)
        << outcome.output;
  }
}

}  // namespace
}  // namespace quill
