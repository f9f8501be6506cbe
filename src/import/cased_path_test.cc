/*
 * Checks CasedDosPath against a temporary host tree that stands for drive C, reached through a
 * fake environment that PosixFileSystem reads.
 */
#include "import/cased_path.h"

#include <gtest/gtest.h>


#include "support/host_doubles.h"
#include "platform/posix_file_system.h"
#include "sample/host_files.h"

namespace quill {
namespace {

TEST(CasedPathTest, SpeltAsOnDisk) {
  TempDir tree;
  WriteHostFile(tree.Join("c/Pcb/Main/Msgs"), "base");
  FakeEnvironment environment;
  // Drive C maps to the tree's "c" directory, so the written Msgs file is found there; no variable
  // is set for D, so D has no mapping.
  environment.variables["QUILLPCB_DRIVE_C"] = tree.Join("c");
  PosixFileSystem files(environment);
  const struct {
    std::string given;
    std::string cased;
  } cases[] = {
      {"C:\\PCB\\MAIN\\MSGS", "C:\\Pcb\\Main\\Msgs"},
      {"c:/pcb/main/msgs", "c:\\Pcb\\Main\\Msgs"},
      {"C:\\PCB\\MAIN\\NEWBASE", "C:\\Pcb\\Main\\NEWBASE"},  // not there yet: as given
      {"C:\\PCB\\NEW\\MSGS", "C:\\Pcb\\NEW\\MSGS"},
      {"PCB\\MAIN\\MSGS", "PCB\\MAIN\\MSGS"},  // no drive
      {"D:\\PCB\\MSGS", "D:\\PCB\\MSGS"},      // a drive without a mapping
  };
  for (const auto& c : cases) EXPECT_EQ(CasedDosPath(files, c.given), c.cased) << c.given;
}

}  // namespace
}  // namespace quill
