// An import killed with SIGKILL at any moment, then quillpcb-check --repair:
// the checker must find the base clean, every message the base held before
// must be byte for byte as it was, and the next import must work. The kill
// lands while the import waits for the BBS's lock, inside an append (the
// import is stopped when its lock field reads "LOCKED"), or anywhere.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "check/base_checker.h"
#include "gtest/gtest.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/built_program.h"
#include "support/direct_file_system.h"
#include "support/file_edit.h"
#include "support/held_lock_field.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;

// Lines of `width` characters numbered from 1 to `count`.
std::string NumberedLines(int count, size_t width) {
  std::string text;
  for (int k = 1; k <= count; ++k) {
    std::string line = "LINE " + std::to_string(k) + " ";
    line.resize(width, '.');
    text += line + "\r\n";
  }
  return text;
}

class KilledImportTest : public ::testing::Test {
 protected:
  // The base holds two messages, the last of 191 blocks; the import makes
  // messages of 99 lines of 240 characters, 188 blocks each.
  KilledImportTest()
      : bbs_(drive_.path(),
             {.conferences = {{.name = "MAIN",
                               .messages = {{.fromName = "BBS", .lines = {"BEFORE 1"}},
                                            {.fromName = "BBS",
                                             .lines = std::vector<std::string>(
                                                 200, std::string(120, 'B'))}}}},
              .users = {{.name = "THE SYSOP", .flagSet5 = {0}}},
              .maxMessageLines = 99,
              .drive = 'C'}) {
    WriteHostFile(work_.Join("BIG.TXT"), NumberedLines(3000, 240));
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

// Reads the base's lock field through a descriptor of its own, kept open,
// so that it can look again and again at little cost.
class LockFieldWatch {
 public:
  explicit LockFieldWatch(const std::string& base) : fd_(open(base.c_str(), O_RDONLY)) {}
  ~LockFieldWatch() {
    if (fd_ >= 0) close(fd_);
  }
  LockFieldWatch(const LockFieldWatch&) = delete;
  LockFieldWatch& operator=(const LockFieldWatch&) = delete;

  bool ReadsLocked() const {
    char field[6];
    return pread(fd_, field, sizeof field, 16) == 6 && std::string_view(field, 6) == "LOCKED";
  }

 private:
  int fd_;
};

// Watches the base's lock field and stops the import when it reads "LOCKED":
// true, the import left stopped inside an append. False when the import
// ended first.
bool StopInsideAnAppend(testing::StoppableProgram& import, const std::string& base) {
  const LockFieldWatch field(base);
  for (int64_t looks = 0;; ++looks) {
    // Whether the import has ended is asked only now and then: a look at the
    // field must be quick to catch the short moment of an append.
    if (looks % 1024 == 0 && import.Ended()) return false;
    if (!field.ReadsLocked()) continue;
    if (!import.Stop()) return false;
    // Still inside that append once stopped?
    if (field.ReadsLocked()) return true;
    import.Continue();
  }
}

TEST_F(KilledImportTest, KilledAmongItsAppends) {
  constexpr int kTrials = 8;
  // A trial whose import ended by itself before the kill is started again:
  // where a kill lands is the scheduler's business, not the test's. (The
  // bound only ends a test whose import never appends.)
  constexpr int kAttempts = 1000;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    bool killed = false;
    int attempts = 0;
    int status = 0;  // of the last import that ended by itself
    for (; attempts < kAttempts && !killed; ++attempts) {
      WriteHostFile(Base(), baseBefore_);
      WriteHostFile(Base() + ".idx", indexBefore_);
      const int pid = StartImport();
      ASSERT_GT(pid, 0);
      testing::StoppableProgram import(pid);
      // On a busy machine the watcher below must get its turns while the
      // import runs: the import yields to it.
      setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 10);
      // The kill lands once the base has grown by `trial` of the import's
      // messages: in even trials inside the next append the import is
      // found in, in odd ones wherever the import is.
      const uintmax_t grown = baseBefore_.size() + 188u * 128u * trial;
      while (!import.Ended() && std::filesystem::file_size(Base()) < grown) sched_yield();
      if (trial % 2 == 0) StopInsideAnAppend(import, Base());
      killed = import.Kill();
      if (!killed) status = import.Wait();
    }
    ASSERT_TRUE(killed) << "the import ended by itself before its kill, " << kAttempts
                        << " times, the last with exit status " << status << "; "
                        << ReadHostFile(work_.Join("quillpcb.log"));
    RecordProperty("attempts of trial " + std::to_string(trial), attempts);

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
  const int pid = StartImport();
  ASSERT_GT(pid, 0);
  testing::StoppableProgram import(pid);
  // The import has the base open once it is at its first append, where it
  // waits for the lock (its wait of 30 seconds starts only then).
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  const std::string base = std::filesystem::canonical(Base()).string();
  bool opened = false;
  while (!opened && !import.Ended()) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
      std::error_code link_error;
      if (std::filesystem::read_symlink(entry.path(), link_error).string() == base) opened = true;
    }
    if (!opened) usleep(100);
  }
  EXPECT_TRUE(opened);
  EXPECT_TRUE(import.Kill());
  lock.Release();
  EXPECT_EQ(ReadHostFile(Base()), baseBefore_);
  AgeTheBase();
  EXPECT_EQ(Repair(), "");
  ExpectCleanWithEarlierMessages();
}

}  // namespace
}  // namespace quill
