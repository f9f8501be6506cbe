// The export run as a sysop runs it, on a BBS on disk: what it refuses
// before it writes anything, and the failures it reports in its exit status.
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "sample/bbs_tree.h"
#include "support/built_program.h"
#include "sample/host_files.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;

class ExportFailuresTest : public ::testing::Test {
 protected:
  ExportFailuresTest()
      : bbs_(drive_.path(),
             {.conferences = {{.name = "MAIN",
                               .messages = {{.lines = {"FIRST"}}, {.lines = {"SECOND"}}}}},
              .users = {{.name = "THE SYSOP"}},
              .drive = 'C'}) {}

  // Runs quillpcb with `arguments` in `directory`; its exit status.
  int Quillpcb(const std::string& directory, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), BuiltProgramPath("quillpcb"));
    return testing::WaitProgram(testing::StartProgram(arguments, bbs_.environment(), directory));
  }

  TempDir drive_;
  TempDir work_;
  BbsTree bbs_;
};

TEST_F(ExportFailuresTest, TheBaseBeingReadIsNeverTheOutputFile) {
  const std::filesystem::path base = bbs_.MessageBaseFile(0);
  const std::string base_bytes = ReadHostFile(base);
  const std::string index_bytes = ReadHostFile(base.string() + ".idx");
  const std::string name = base.filename().string();
  // From inside the conference's directory, by the base's own name; from
  // elsewhere, through a symbolic link and through the drive letter.
  std::filesystem::create_symlink(base, work_.Join("link.txt"));
  struct Case {
    std::string directory;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {base.parent_path().string(), {"O", "-C0", "-MALL", name}},
      {base.parent_path().string(), {"O", "-C0", "-MALL", "-A", name + ".idx"}},
      {work_.path(), {"O", "-C0", "-MALL", "link.txt"}},
      {work_.path(), {"O", "-C0", "-MALL", "C:\\PCB\\PCBOARD.DAT"}},
  };
  const std::string config_bytes = ReadHostFile(bbs_.ConfigFile());
  for (const Case& c : cases) {
    EXPECT_EQ(Quillpcb(c.directory, c.arguments), 2) << c.arguments.back();
    EXPECT_EQ(ReadHostFile(base), base_bytes) << c.arguments.back();
    EXPECT_EQ(ReadHostFile(base.string() + ".idx"), index_bytes) << c.arguments.back();
    EXPECT_EQ(ReadHostFile(bbs_.ConfigFile()), config_bytes) << c.arguments.back();
  }
  EXPECT_EQ(Quillpcb(work_.path(), {"O", "-C0", "-MALL", "-NOH", "out.txt"}), 0);
  EXPECT_NE(ReadHostFile(work_.Join("out.txt")).find("SECOND"), std::string::npos);
}

TEST_F(ExportFailuresTest, FailuresEndWithStatusOne) {
  struct Case {
    std::string archiver;
    std::string logged;
  };
  const Case cases[] = {
      {"false", "Archiver false ended with status 1."},
      {"no-such-archiver-here", "Archiver no-such-archiver-here ended with status 127."},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(work_.Join("quillpcb.log"));
    EXPECT_EQ(Quillpcb(work_.path(), {"O", "-C0", "-MALL", "-Z" + c.archiver, "out.txt"}), 1)
        << c.archiver;
    EXPECT_NE(ReadHostFile(work_.Join("quillpcb.log")).find(c.logged), std::string::npos)
        << c.archiver;
  }
  // A defined conference whose index is gone.
  std::filesystem::remove(work_.Join("quillpcb.log"));
  std::filesystem::remove(bbs_.MessageIndexFile(0));
  EXPECT_EQ(Quillpcb(work_.path(), {"O", "-C0", "-MALL", "out.txt"}), 1);
  EXPECT_NE(ReadHostFile(work_.Join("quillpcb.log"))
                .find(".idx could not be read (" + bbs_.MessageIndexFile(0) +
                      ": No such file or directory)."),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(bbs_.MessageIndexFile(0)));
}

}  // namespace
}  // namespace quill
