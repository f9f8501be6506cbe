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
