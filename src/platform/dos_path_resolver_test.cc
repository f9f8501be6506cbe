#include "platform/dos_path_resolver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sample/host_files.h"
#include "support/host_doubles.h"

namespace quill {
namespace {

// Drive C is <tmp>/c holding Pcb/Users, Pcb/Main/MSGS and three names that
// differ only in case.
class DosPathResolverTest : public ::testing::Test {
 protected:
  DosPathResolverTest() {
    WriteHostFile(drive_c() + "/Pcb/Users", "users");
    WriteHostFile(drive_c() + "/Pcb/Main/MSGS", "msgs");
    WriteHostFile(drive_c() + "/Pcb/a.txt", "");
    WriteHostFile(drive_c() + "/Pcb/A.tXt", "");
    WriteHostFile(drive_c() + "/Pcb/A.TXT", "");
    environment_.variables["QUILLPCB_DRIVE_C"] = drive_c();
  }

  std::string drive_c() const { return tree_.Join("c"); }

  DosPathResolver::Result Resolve(std::string_view dos_path, const std::string& cwd) {
    return DosPathResolver(environment_, cwd).Resolve(dos_path);
  }
  std::string HostPathOf(std::string_view dos_path) {
    return Resolve(dos_path, tree_.path()).host_path.value_or("<unmapped>");
  }

  TempDir tree_;
  FakeEnvironment environment_;
};

TEST_F(DosPathResolverTest, DriveLettersMapAndEveryComponentIsFoundWhateverItsCase) {
  const std::string users = drive_c() + "/Pcb/Users";
  EXPECT_EQ(HostPathOf("C:\\PCB\\USERS"), users);
  EXPECT_EQ(HostPathOf("c:/pcb/users"), users);
  EXPECT_EQ(HostPathOf("C:\\pcb/USERS"), users);
  EXPECT_EQ(HostPathOf("C:\\PCB\\MAIN\\msgs"), drive_c() + "/Pcb/Main/MSGS");
  // Exact up to the last component (or to one before a trailing separator),
  // or exact as a whole.
  EXPECT_EQ(HostPathOf("C:\\Pcb\\USERS"), users);
  EXPECT_EQ(HostPathOf("C:\\Pcb\\Main\\msgs\\"), drive_c() + "/Pcb/Main/MSGS");
  EXPECT_EQ(HostPathOf("C:\\Pcb\\Users"), users);
  // Doubled separators from the BBS's path joining, a trailing one, and a
  // drive without root (taken from the drive's root).
  EXPECT_EQ(HostPathOf("C:\\PCB\\\\USERS"), users);
  EXPECT_EQ(HostPathOf("C:PCB\\USERS"), users);
  EXPECT_EQ(HostPathOf("C:\\PCB\\"), drive_c() + "/Pcb");
  EXPECT_EQ(HostPathOf("C:\\"), drive_c());

  environment_.variables["QUILLPCB_DRIVE_C"] = drive_c() + "/";
  EXPECT_EQ(HostPathOf("C:\\PCB\\USERS"), users);
}

TEST_F(DosPathResolverTest, ExactNameWinsElseFirstFoldedNameInByteOrder) {
  EXPECT_EQ(HostPathOf("C:\\PCB\\a.txt"), drive_c() + "/Pcb/a.txt");
  EXPECT_EQ(HostPathOf("C:\\PCB\\A.tXt"), drive_c() + "/Pcb/A.tXt");
  EXPECT_EQ(HostPathOf("C:\\PCB\\a.TXT"), drive_c() + "/Pcb/A.TXT");

  // Seven spellings of one name, made smallest first so that the directory
  // order is unlikely to be the byte order.
  for (const char* name : {"AB.C", "AB.c", "Ab.C", "Ab.c", "aB.C", "ab.C", "ab.c"}) {
    WriteHostFile(drive_c() + "/Pcb/" + name, "");
  }
  EXPECT_EQ(HostPathOf("C:\\PCB\\aB.c"), drive_c() + "/Pcb/AB.C");
  EXPECT_EQ(HostPathOf("C:\\PCB\\ab.C"), drive_c() + "/Pcb/ab.C");
}

TEST_F(DosPathResolverTest, MissingComponentsAreKeptAsGiven) {
  EXPECT_EQ(HostPathOf("C:\\PCB\\New.Txt"), drive_c() + "/Pcb/New.Txt");
  EXPECT_EQ(HostPathOf("C:\\NewDir\\users"), drive_c() + "/NewDir/users");
}

TEST_F(DosPathResolverTest, UnmappedDriveNamesNoFile) {
  DosPathResolver::Result result = Resolve("d:\\PCB\\USERS", tree_.path());
  EXPECT_FALSE(result.host_path.has_value());
  EXPECT_EQ(result.unmapped_drive, 'D');
  EXPECT_EQ(DriveVariableName(result.unmapped_drive), "QUILLPCB_DRIVE_D");

  environment_.variables["QUILLPCB_DRIVE_C"] = "";
  EXPECT_EQ(Resolve("C:\\PCB", tree_.path()).unmapped_drive, 'C');
}

TEST_F(DosPathResolverTest, RootedPathWithoutDriveTakesTheDriveOfTheCurrentDirectory) {
  EXPECT_EQ(Resolve("\\PCB\\USERS", drive_c() + "/Pcb/Main").host_path, drive_c() + "/Pcb/Users");
  // Outside every mapped drive it is taken from the host's root.
  EXPECT_EQ(Resolve(drive_c() + "/PCB/USERS", tree_.path()).host_path, drive_c() + "/Pcb/Users");
  EXPECT_EQ(Resolve("\\", tree_.path()).host_path, "/");
  // The innermost of nested drives holds the current directory.
  environment_.variables["QUILLPCB_DRIVE_D"] = drive_c() + "/Pcb";
  EXPECT_EQ(Resolve("\\MAIN\\MSGS", drive_c() + "/Pcb/Main").host_path,
            drive_c() + "/Pcb/Main/MSGS");
}

TEST_F(DosPathResolverTest, RelativePathsStayRelativeToTheCurrentDirectory) {
  EXPECT_EQ(Resolve("pcb\\users", drive_c()).host_path, "Pcb/Users");
  EXPECT_EQ(Resolve("MSGS", drive_c() + "/Pcb/Main").host_path, "MSGS");
  // Outside every drive ".." is the host's own.
  EXPECT_EQ(Resolve("c\\..\\c\\pcb", tree_.path()).host_path, "c/../c/Pcb");
  EXPECT_EQ(Resolve(".\\Main\\msgs", drive_c() + "/Pcb").host_path, "./Main/MSGS");
  EXPECT_EQ(Resolve("new.txt", drive_c()).host_path, "new.txt");
}

TEST_F(DosPathResolverTest, DotDotNeverClimbsAboveTheRootOfADrive) {
  const std::string users = drive_c() + "/Pcb/Users";
  WriteHostFile(tree_.Join("victim"), "outside");
  const std::string inside = drive_c() + "/Pcb/Main";
  struct Case {
    std::string_view path;
    std::string cwd;
    std::string host_path;
  };
  for (const Case& c : {
           Case{"C:\\..\\victim", tree_.path(), drive_c() + "/victim"},
           Case{"C:\\..\\..\\..\\PCB\\USERS", tree_.path(), users},
           Case{"C:\\PCB\\MAIN\\..\\..\\..\\PCB\\users", tree_.path(), users},
           Case{"C:..\\victim", tree_.path(), drive_c() + "/victim"},
           Case{"\\..\\victim", inside, drive_c() + "/victim"},
           // Relative to a current directory inside the drive.
           Case{"..\\USERS", inside, users},
           Case{"..\\..\\..\\..\\victim", inside, drive_c() + "/victim"},
           Case{"..\\..\\..\\..\\victim", drive_c(), drive_c() + "/victim"},
       }) {
    EXPECT_EQ(Resolve(c.path, c.cwd).host_path, c.host_path) << c.path << " from " << c.cwd;
  }
}

TEST_F(DosPathResolverTest, HostNamesBypassTheDriveMap) {
  const std::string inside = drive_c() + "/Pcb/Main";
  DosPathResolver resolver(environment_, inside);
  // Absolute wherever the current directory lies, found whatever its case.
  EXPECT_EQ(resolver.ResolveHostName(drive_c() + "/PCB/users"), drive_c() + "/Pcb/Users");
  EXPECT_EQ(resolver.ResolveHostName(tree_.Join("new dir/x.txt")), tree_.Join("new dir/x.txt"));
  // Relative names keep their ".." and their bytes.
  EXPECT_EQ(resolver.ResolveHostName("../../../x.txt"), "../../../x.txt");
  EXPECT_EQ(resolver.ResolveHostName("msgs"), "MSGS");
  EXPECT_EQ(resolver.ResolveHostName("\xE6\x97\xA5.txt"), "\xE6\x97\xA5.txt");
}

}  // namespace
}  // namespace quill
