// A file of the BBS or of the command line that is there but cannot be
// opened (access refused, no descriptor left) is refused with the host's
// reason, naming the file as the run named it: never taken for a missing
// file, a user who is not there or a list that names no text.
#include <cerrno>
#include <string>
#include <vector>

#include "export/export_driver.h"
#include "gtest/gtest.h"
#include "import/import_driver.h"
#include "platform/ascii_case.h"
#include "platform/file_system_wrapper.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/test_host.h"

namespace quill {
namespace {

constexpr ModeDrivers kDrivers = {ImportMessages, ExportMessages};

// Refuses every open of a file whose name (after the last separator) is
// `name`, whatever its case, as the host refuses a file it may not read.
class RefusingFileSystem : public FileSystemWrapper {
 public:
  RefusingFileSystem(FileSystem& target, std::string name)
      : FileSystemWrapper(target), name_(std::move(name)) {}

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override {
    const std::string_view name = path.substr(path.find_last_of("\\/") + 1);
    if (EqualFoldingAsciiCase(name, name_)) {
      return Status::Error(std::string(path) + ": cannot be opened", EACCES, FailureKind::kAccess)
          .WithPath(std::string(path));
    }
    return FileSystemWrapper::Open(path, mode);
  }

 private:
  std::string name_;
};

TEST(UnreadableFilesTest, RefusedWithTheHostsReason) {
  TempDir dir;
  testing::CurrentDirectoryScope cwd(dir.path());
  WriteHostFile(dir.Join("NOTE.TXT"), "A NOTE\r\n");
  WriteHostFile(dir.Join("LIST.LST"), "NOTE.TXT\r\n");
  BbsTree bbs(
      {.conferences = {{.name = "MAIN"}},
       .users = {{.name = "SYSOP", .flagSet5 = {0}}, {.name = "JOHN DOE", .flagSet5 = {0}}}});
  // Each file named as the BBS's files name it on the screen's line, and by
  // its host path in what the host said.
  const std::string index = bbs.BbsPath("PCB\\INDEX\\pcbndx.J");
  const std::string indexOnHost = bbs.UserIndexFile("pcbndx.J");
  const std::string users = bbs.BbsPath("PCB\\USERS");
  const struct {
    std::string refused;  // the name of the file that cannot be opened
    std::string line;     // the command line
    std::string errors;   // standard error
  } cases[] = {
      // The user index of -U: not an unknown user.
      {"pcbndx.J", "O -C0 -MALL -U\"JOHN DOE\" OUT.TXT",
       "quillpcb: CANNOT READ " + index + ": " + indexOnHost + ": Permission denied\n"},
      // The user index of -T: not a message without its mail flag.
      {"pcbndx.J", "I -C0 -T\"JOHN DOE\" NOTE.TXT",
       "quillpcb: CANNOT READ " + index + ": " + indexOnHost + ": Permission denied\n"},
      // The users file, which holds the user's flags.
      {"USERS", "O -C0 -MALL -U\"JOHN DOE\" OUT.TXT",
       "quillpcb: CANNOT LOCATE USERS FILE " + users + ": " + bbs.UsersFile() +
           ": Permission denied; the record of JOHN DOE is needed, and the users file is named on "
           "line 29 of " +
           bbs.environment().at("PCBDAT") + "\n"},
      // A text the list names: not a list that names no text.
      {"NOTE.TXT", "I -C0 @LIST.LST",
       "quillpcb: CANNOT READ MESSAGE FILE NOTE.TXT: NOTE.TXT: Permission denied\n"},
      // The text itself: not an empty one.
      {"NOTE.TXT", "I -C0 NOTE.TXT",
       "quillpcb: UNABLE TO LOCATE MESSAGE INPUT FILE OR FILE EMPTY: NOTE.TXT: Permission "
       "denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + " with " + c.refused + " refused");
    testing::TestHost plain;
    RefusingFileSystem refusing(plain.direct_files, c.refused);
    testing::TestHost test(&refusing);
    for (const auto& [name, value] : bbs.environment()) test.environment.variables[name] = value;
    EXPECT_EQ(RunMain(test.host, c.line, kDrivers), kExitFatalMessage);
    EXPECT_EQ(test.errors.str(), c.errors);
    EXPECT_FALSE(HostFileExists(dir.Join("OUT.TXT")));
  }
}

}  // namespace
}  // namespace quill
