// An import killed with SIGKILL at any moment, then quillpcb-check --repair:
// the checker must find the base clean, every message the base held before
// must be byte for byte as it was, and the next import must work. The kill
// lands while the import waits for the BBS's lock, inside an append (the
// import is stopped at random points until one is inside), or anywhere.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "gtest/gtest.h"
#include "support/direct_file_system.h"
#include "sample/bbs_tree.h"
#include "support/built_program.h"
#include "support/file_edit.h"
#include "support/held_lock_field.h"
#include "sample/host_files.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;

class KilledImportTest : public ::testing::Test {
 protected:
  KilledImportTest()
      : bbs_(drive_.path(),
             {.conferences = {{.name = "MAIN",
                               .messages = {{.fromName = "BBS", .lines = {"BEFORE 1"}},
                                            {.fromName = "BBS", .lines = {"BEFORE 2"}}}}},
              .users = {{.name = "THE SYSOP", .flagSet5 = {0}}},
              .maxMessageLines = 3,
              .drive = 'C'}) {
    std::string text;
    for (int k = 1; k <= 4000; ++k) text += "LINE " + std::to_string(k) + "\r\n";
    WriteHostFile(work_.Join("BIG.TXT"), text);
    baseBefore_ = ReadHostFile(Base());
    indexBefore_ = ReadHostFile(Base() + ".idx");
  }

  std::string Base() const { return bbs_.MessageBaseFile(0); }

  int StartImport() {
    return testing::StartProgram({BuiltProgramPath("quillpcb"), "I", "-C0", "BIG.TXT"},
                                 bbs_.environment(), work_.path());
  }

  // Sets the base's last change two minutes back, as if the killed import
  // had stopped that long ago.
  void AgeTheBase() {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 120;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, Base().c_str(), times, 0), 0);
  }

  // Runs quillpcb-check --repair; its lines.
  std::string Repair() {
    testing::ProgramOutcome outcome =
        testing::RunProgram(BuiltProgramPath("quillpcb-check") + " --repair 0", bbs_.environment());
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
    return outcome.output;
  }

  // The checker finds no problem, and the messages of before are untouched.
  void ExpectCleanWithEarlierMessages() {
    DirectFileSystem files;
    CheckMessageBase(files, Base(), [](const std::string& problem) { ADD_FAILURE() << problem; });
    const std::string base = ReadHostFile(Base());
    const std::string index = ReadHostFile(Base() + ".idx");
    ASSERT_GE(base.size(), baseBefore_.size());
    EXPECT_EQ(base.substr(128, baseBefore_.size() - 128), baseBefore_.substr(128));
    ASSERT_GE(index.size(), indexBefore_.size());
    EXPECT_EQ(index.substr(0, indexBefore_.size()), indexBefore_);
  }

  TempDir drive_;
  TempDir work_;
  BbsTree bbs_;
  std::string baseBefore_;
  std::string indexBefore_;
};

// Stops the import at whatever point it has reached and looks at the base:
// true, the import left stopped, when it is inside an append (the lock field
// reads "LOCKED"). False, the import running on for a moment of random
// length, otherwise, and once it has ended.
bool StoppedInsideAnAppend(int pid, const std::string& base) {
  if (kill(pid, SIGSTOP) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return false;
  if (testing::ReadBytes(base, 16, 6) == "LOCKED") return true;
  kill(pid, SIGCONT);
  // Let it run on a little: stopped again at once it would not have moved.
  usleep(static_cast<useconds_t>(20 + random() % 100));
  return false;
}

TEST_F(KilledImportTest, KilledAmongItsAppends) {
  constexpr int kTrials = 8;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    WriteHostFile(Base(), baseBefore_);
    WriteHostFile(Base() + ".idx", indexBefore_);
    const int import = StartImport();
    ASSERT_GT(import, 0);
    if (trial % 2 == 0) {
      // Even trials: the import is stopped again and again; the kill lands
      // inside an append, the (1 + 3 * trial)th one it is found in.
      int found = 0;
      for (int stops = 0; stops < 1000000 && found < 1 + 3 * trial; ++stops) {
        if (StoppedInsideAnAppend(import, Base()) && ++found < 1 + 3 * trial) {
          kill(import, SIGCONT);
        }
      }
      EXPECT_EQ(found, 1 + 3 * trial);
    } else {
      // Odd trials: the kill lands wherever the import is once the base has
      // grown by a number of messages.
      const uintmax_t grown = baseBefore_.size() + 256u * (1 + 7 * trial);
      for (int polls = 0; polls < 1000000 && std::filesystem::file_size(Base()) < grown; ++polls) {
        sched_yield();
      }
    }
    kill(import, SIGKILL);
    testing::WaitProgram(import);

    AgeTheBase();
    const std::string lines = Repair();
    for (size_t start = 0; start < lines.size(); start = lines.find('\n', start) + 1) {
      EXPECT_TRUE(lines.substr(start).starts_with("conference 0 (" + bbs_.MessageBaseBbsPath(0) +
                                                  "): repaired: "))
          << lines;
    }
    if (trial % 2 == 0) {
      EXPECT_NE(lines.find("repaired: cleared the lock field \"LOCKED\""), std::string::npos)
          << lines;
    }
    ExpectCleanWithEarlierMessages();
    // The base takes the next import as any other.
    WriteHostFile(work_.Join("ONE.TXT"), "ONE MORE\r\n");
    EXPECT_EQ(testing::WaitProgram(
                  testing::StartProgram({BuiltProgramPath("quillpcb"), "I", "-C0", "ONE.TXT"},
                                        bbs_.environment(), work_.path())),
              0);
    ExpectCleanWithEarlierMessages();
  }
}

// The import waits while another writer holds the base's lock; killed then,
// it leaves nothing to repair.
TEST_F(KilledImportTest, KilledWhileWaitingForTheLock) {
  testing::HeldLockField lock(Base());
  ASSERT_TRUE(lock.held());
  const int import = StartImport();
  ASSERT_GT(import, 0);
  // The import has the base open once it is at its first append, where it
  // waits for the lock.
  const std::string fds = "/proc/" + std::to_string(import) + "/fd";
  const std::string base = std::filesystem::canonical(Base()).string();
  bool opened = false;
  for (int polls = 0; polls < 200000 && !opened; ++polls) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
      std::error_code link_error;
      if (std::filesystem::read_symlink(entry.path(), link_error).string() == base) opened = true;
    }
    if (!opened) usleep(100);
  }
  EXPECT_TRUE(opened);
  kill(import, SIGKILL);
  testing::WaitProgram(import);
  lock.Release();
  EXPECT_EQ(ReadHostFile(Base()), baseBefore_);
  AgeTheBase();
  EXPECT_EQ(Repair(), "");
  ExpectCleanWithEarlierMessages();
}

}  // namespace
}  // namespace quill
