// quillpcb run as an unlucky sysop runs it, as real processes: with the
// host's limits set low (ulimit -n, ulimit -f), stopped by a signal while it
// waits on a FIFO, started with standard output or error closed, beside a
// symbolic link planted in the attachment directory, two imports storing
// attachments of one name at once, and refused before it writes anything.
// No run reports success it did not have, and none loses or spoils a file.
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "gtest/gtest.h"
#include "msgbase/extended_header.h"
#include "msgbase/index_record.h"
#include "msgbase/mbf_single.h"
#include "msgbase/message_header.h"
#include "platform/shell.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/built_program.h"
#include "support/direct_file_system.h"
#include "support/file_edit.h"
#include "support/process_watch.h"
#include "support/sanitizer_build.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;

// Under the sanitizers the program's checks open descriptors of their own
// (a pipe for every check of an object's type): with the descriptors short,
// those fail, and say so, where the program itself did nothing wrong.
constexpr bool kDescriptorsAreTheProgramsOwn = !testing::kBuiltWithSanitizers;

std::string Text(const std::string& conference, int k) {
  return conference + " " + std::to_string(k);
}

// What -NOH writes for one message of one line.
std::string NoHeader(const std::string& text) {
  return text + "\r\n" + std::string(127 - text.size(), ' ') + "\r\n" + std::string(79, '\xCD') +
         "\r\n\r\n";
}

ConferenceSpec Conference(const std::string& name, int messages) {
  ConferenceSpec conference{.name = name};
  for (int k = 1; k <= messages; ++k) conference.messages.push_back({.lines = {Text(name, k)}});
  return conference;
}

// One message of a base as the checker and the tests see it.
struct StoredMessage {
  std::string fromName;
  std::string attach;  // the ATTACH description; empty without one
};

std::vector<StoredMessage> ReadMessages(const std::string& base_path) {
  std::vector<StoredMessage> messages;
  const std::string base = ReadHostFile(base_path);
  const std::string index = ReadHostFile(base_path + ".idx");
  for (size_t at = 0; at + IndexRecord::kEncodedLength <= index.size();
       at += IndexRecord::kEncodedLength) {
    const IndexRecord record = *IndexRecord::DecodeFrom(
        reinterpret_cast<const uint8_t*>(index.data() + at), IndexRecord::kEncodedLength);
    const auto offset = static_cast<size_t>(record.headerOffset);
    if (record.headerOffset <= 0 || offset + 256 > base.size()) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(base.data() + offset);
    const MessageHeader header = *MessageHeader::DecodeFrom(bytes, MessageHeader::kEncodedLength);
    StoredMessage message;
    message.fromName = header.fromName.Raw();
    message.fromName.erase(message.fromName.find_last_not_of(' ') + 1);
    const ExtendedHeader extended = *ExtendedHeader::DecodeFrom(
        bytes + MessageHeader::kEncodedLength, ExtendedHeader::kEncodedLength);
    if (extended.function.Raw() == "ATTACH ") {
      message.attach = extended.description.Raw();
      message.attach.erase(message.attach.find_last_not_of(' ') + 1);
    }
    messages.push_back(message);
  }
  return messages;
}

// The problems the checker finds in a base.
std::vector<std::string> CheckerProblems(const std::string& base) {
  DirectFileSystem files;
  std::vector<std::string> problems;
  CheckMessageBase(files, base, [&](const std::string& problem) { problems.push_back(problem); });
  return problems;
}

class HostFaultsTest : public ::testing::Test {
 protected:
  HostFaultsTest()
      : bbs_(drive_.path(),
             {.conferences = {Conference("MAIN", 30), Conference("MORE", 200),
                              Conference("BIG", 1000), ConferenceSpec{}},
              .users = {{.name = "THE SYSOP", .flagSet5 = {0, 1, 2}},
                        {.name = "JOHN DOE", .flagSet5 = {0, 1, 2}, .lastRead = {{0, 0}, {1, 0}}}},
              .drive = 'C'}) {}

  // Runs `command` (quillpcb's arguments and redirections, shell words)
  // through /bin/sh in the work directory after `before` (say, a ulimit);
  // the outcome, standard error with standard output. The shell's own
  // redirections come before the limit, which they would otherwise meet.
  testing::ProgramOutcome Shell(const std::string& before, const std::string& command) {
    return testing::RunProgram(
        "sh -c " +
            QuoteForShell("exec 2>&1; cd " + QuoteForShell(work_.path()) + " && " + before +
                          " exec " + QuoteForShell(BuiltProgramPath("quillpcb")) + " " + command),
        bbs_.environment());
  }

  int Quillpcb(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), BuiltProgramPath("quillpcb"));
    return testing::WaitProgram(testing::StartProgram(arguments, bbs_.environment(), work_.path()));
  }

  // The pointer of JOHN DOE (users-file record 2) for `conference`.
  int32_t Pointer(int conference) const {
    const std::string bytes = testing::ReadBytes(bbs_.UsersFile(), 400 + 225 + 4 * conference, 4);
    return DecodeMbfInteger(reinterpret_cast<const uint8_t*>(bytes.data()));
  }

  std::string Log() const { return ReadHostFile(work_.Join("quillpcb.log")); }

  TempDir drive_;
  TempDir work_;
  BbsTree bbs_;
};

// The fewest descriptors with which the program starts at all.
int FewestDescriptorsToStart(const std::function<testing::ProgramOutcome(int)>& run) {
  for (int limit = 3; limit < 64; ++limit) {
    if (run(limit).exitStatus == 0) return limit;
  }
  return 64;
}

// With too few file descriptors every run either does its whole work, or
// fails naming the limit: an export never ends as done with conferences
// left out, an import never takes the limit for files that are missing.
TEST_F(HostFaultsTest, TooFewFileDescriptorsIsNeverSuccess) {
  if (!kDescriptorsAreTheProgramsOwn)
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
  std::string expected;
  for (int k = 1; k <= 30; ++k) expected += NoHeader(Text("MAIN", k));
  for (int k = 1; k <= 200; ++k) expected += NoHeader(Text("MORE", k));
  const int fewest = FewestDescriptorsToStart(
      [&](int limit) { return Shell("ulimit -n " + std::to_string(limit) + " &&", "--version"); });
  int failed = 0;
  int done = 0;
  for (int limit = fewest; limit < fewest + 12; ++limit) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    std::filesystem::remove(work_.Join("out.txt"));
    const testing::ProgramOutcome outcome =
        Shell("ulimit -n " + std::to_string(limit) + " &&", "O '-C0;1' -MALL -NOH out.txt");
    if (outcome.exitStatus == 0) {
      ++done;
      EXPECT_TRUE(ReadHostFile(work_.Join("out.txt")) == expected);
    } else {
      ++failed;
      EXPECT_TRUE(outcome.exitStatus == 1 || outcome.exitStatus == 2) << outcome.exitStatus;
      EXPECT_NE(outcome.output.find("Too many open files"), std::string::npos) << outcome.output;
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(done, 0);

  // The import of a list of three files.
  const std::string base = bbs_.MessageBaseFile(0);
  const std::string base_before = ReadHostFile(base);
  const std::string index_before = ReadHostFile(base + ".idx");
  std::string list;
  for (int k = 1; k <= 3; ++k) {
    WriteHostFile(work_.Join("IN" + std::to_string(k) + ".TXT"),
                  "NEW " + std::to_string(k) + "\r\n");
    list += "IN" + std::to_string(k) + ".TXT\r\n";
  }
  WriteHostFile(work_.Join("LIST.LST"), list);
  failed = 0;
  done = 0;
  for (int limit = fewest; limit < fewest + 12; ++limit) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit) + ", import");
    WriteHostFile(base, base_before);
    WriteHostFile(base + ".idx", index_before);
    const testing::ProgramOutcome outcome =
        Shell("ulimit -n " + std::to_string(limit) + " &&", "I -C0 @LIST.LST");
    EXPECT_EQ(outcome.output.find("INVALID MESSAGE FILE(S) SELECTED"), std::string::npos)
        << outcome.output;
    EXPECT_EQ(CheckerProblems(base), std::vector<std::string>());
    const size_t added = ReadMessages(base).size() - 30;
    if (outcome.exitStatus == 0) {
      ++done;
      EXPECT_EQ(added, 3u);
    } else {
      ++failed;
      EXPECT_NE(outcome.output.find("Too many open files"), std::string::npos) << outcome.output;
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(done, 0);
}

// A file grown to the host's file-size limit (ulimit -f) fails its write as
// a full disk does: the run is not killed, the file holds whole messages
// only, the base is not left locked, the line in the log names the limit.
TEST_F(HostFaultsTest, FileSizeLimitIsAFullDisk) {
  // An export with -SET: MAIN's 30 messages (6.4 KB) fit in 32 blocks (16 KB
  // in sh's blocks of 512 bytes, 32 KB in bash's of 1024), MORE's 200 (43 KB)
  // do not. The output ends with MAIN's last message; MAIN's pointer moves,
  // MORE's stays.
  const testing::ProgramOutcome exported =
      Shell("ulimit -f 32 &&", "O '-C0;1' -MALL -NOH -SET '-UJOHN DOE' out.txt");
  EXPECT_EQ(exported.exitStatus, 1) << exported.output;
  std::string main_output;
  for (int k = 1; k <= 30; ++k) main_output += NoHeader(Text("MAIN", k));
  const std::string output = ReadHostFile(work_.Join("out.txt"));
  EXPECT_TRUE(output == main_output) << output.size();
  EXPECT_EQ(Pointer(0), 30);
  EXPECT_EQ(Pointer(1), 0);
  EXPECT_NE(Log().find("Output file OUT.TXT could not be written (out.txt: File too large)."),
            std::string::npos)
      << Log();

  // An import of 200 messages into MAIN, with room for some 40 more
  // messages of 256 bytes (80 in bash's blocks).
  std::filesystem::remove(work_.Join("quillpcb.log"));
  const std::string base = bbs_.MessageBaseFile(0);
  const int64_t base_length = testing::FileLength(base);
  const std::string limit = "ulimit -f " + std::to_string((base_length + 10240) / 512) + " &&";
  std::string list;
  for (int k = 1; k <= 200; ++k) {
    WriteHostFile(work_.Join("T" + std::to_string(k) + ".TXT"),
                  "TEXT " + std::to_string(k) + "\r\n");
    list += "T" + std::to_string(k) + ".TXT\r\n";
  }
  WriteHostFile(work_.Join("LIST.LST"), list);
  const testing::ProgramOutcome imported = Shell(limit, "I -C0 @LIST.LST");
  EXPECT_EQ(imported.exitStatus, 1) << imported.output;
  EXPECT_NE(Log().find("File too large"), std::string::npos) << Log();
  EXPECT_EQ(CheckerProblems(base), std::vector<std::string>());
  EXPECT_NE(testing::ReadBytes(base, 16, 6), "LOCKED");
  const size_t added = ReadMessages(base).size() - 30;
  EXPECT_GT(added, 0u);
  EXPECT_LT(added, 200u);
}

// SIGTERM, SIGINT and SIGHUP end a run that waits on a FIFO: for a reader
// of its output, on a reader that stopped reading, for a writer of its
// input text. The run ends as aborted (exit status 3).
TEST_F(HostFaultsTest, SignalEndsARunWaitingOnAFifo) {
  if (!testing::ProcShowsSystemCalls()) GTEST_SKIP() << "/proc shows no system calls";
  // Output to a FIFO nobody reads: the open waits for a reader.
  ASSERT_EQ(::mkfifo(work_.Join("nobody.txt").c_str(), 0600), 0);
  int pid = testing::StartProgram({BuiltProgramPath("quillpcb"), "O", "-C0", "nobody.txt"},
                                  bbs_.environment(), work_.path());
  ASSERT_TRUE(testing::WaitUntilSleepingIn(pid, {SYS_openat, SYS_open}));
  kill(pid, SIGTERM);
  EXPECT_EQ(testing::WaitProgram(pid), 3);

  // Output to a reader that stopped reading: the write waits.
  {
    testing::FifoReader stalled(work_.Join("stalled.txt"));
    pid = testing::StartProgram({BuiltProgramPath("quillpcb"), "O", "-C2", "-NOH", "stalled.txt"},
                                bbs_.environment(), work_.path());
    ASSERT_TRUE(testing::WaitUntilSleepingIn(pid, {SYS_write, SYS_pwrite64}));
    kill(pid, SIGINT);
    EXPECT_EQ(testing::WaitProgram(pid), 3);
  }

  // An input text that is a FIFO nobody writes: the open waits for a writer.
  const std::string base = ReadHostFile(bbs_.MessageBaseFile(0));
  ASSERT_EQ(::mkfifo(work_.Join("TEXT.TXT").c_str(), 0600), 0);
  pid = testing::StartProgram({BuiltProgramPath("quillpcb"), "I", "-C0", "TEXT.TXT"},
                              bbs_.environment(), work_.path());
  ASSERT_TRUE(testing::WaitUntilSleepingIn(pid, {SYS_openat, SYS_open}));
  kill(pid, SIGHUP);
  EXPECT_EQ(testing::WaitProgram(pid), 3);
  EXPECT_TRUE(ReadHostFile(bbs_.MessageBaseFile(0)) == base);
  EXPECT_FALSE(HostFileExists(work_.Join("quillpcb.log")));
}

// Started with standard output and error closed (>&- 2>&-), the program
// holds descriptors 0 to 2 itself: the files it opens never take their
// place, so the export file gets no console text and no error line, and the
// import's base none either.
TEST_F(HostFaultsTest, ClosedStandardDescriptorsAreNeverTheRunsFiles) {
  std::string expected;
  for (int k = 1; k <= 30; ++k) expected += NoHeader(Text("MAIN", k));
  // Conference 3 is not defined: an error line for standard error.
  const testing::ProgramOutcome exported = Shell("", "O '-C0;3' -MALL -NOH out.txt <&- >&- 2>&-");
  EXPECT_EQ(exported.exitStatus, 1);
  EXPECT_TRUE(ReadHostFile(work_.Join("out.txt")) == expected);
  EXPECT_NE(Log().find("Conference number 3 is not defined yet."), std::string::npos);

  WriteHostFile(work_.Join("NEW.TXT"), "NEW TEXT\r\n");
  const testing::ProgramOutcome imported = Shell("", "I -C0 NEW.TXT <&- >&- 2>&-");
  EXPECT_EQ(imported.exitStatus, 0);
  EXPECT_EQ(CheckerProblems(bbs_.MessageBaseFile(0)), std::vector<std::string>());
  EXPECT_EQ(ReadMessages(bbs_.MessageBaseFile(0)).size(), 31u);
}

// A symbolic link planted in the attachment directory under a stored name
// is never written through: the import stores under the next free name, and
// the files the links lead to stay as they were, or missing.
TEST_F(HostFaultsTest, PlantedSymbolicLinkIsNeverWrittenThrough) {
  const std::string attachments = bbs_.HostPathOf("C:\\PCB\\ATTACH");
  std::filesystem::create_directories(attachments);
  WriteHostFile(work_.Join("outside/file"), "KEEP");
  std::filesystem::create_symlink(work_.Join("outside/file"), attachments + "/REPORT.000");
  std::filesystem::create_symlink(work_.Join("outside/new"), attachments + "/REPORT.001");
  WriteHostFile(work_.Join("REPORT.ZIP"), "ATTACHED BYTES");
  WriteHostFile(work_.Join("NOTE.TXT"), "SEE ATTACHED\r\n");
  EXPECT_EQ(Quillpcb({"I", "-C0", "-AREPORT.ZIP", "NOTE.TXT"}), 0) << Log();
  EXPECT_EQ(ReadHostFile(work_.Join("outside/file")), "KEEP");
  EXPECT_FALSE(std::filesystem::exists(work_.Join("outside/new")));
  EXPECT_EQ(ReadHostFile(attachments + "/REPORT.002"), "ATTACHED BYTES");
  const std::vector<StoredMessage> messages = ReadMessages(bbs_.MessageBaseFile(0));
  ASSERT_EQ(messages.size(), 31u);
  EXPECT_EQ(messages.back().attach, "REPORT.ZIP (14) REPORT.002");
}

// Two imports at once, each attaching its own REPORT.ZIP to 60 messages:
// every message names its own stored file, and that file holds the bytes of
// its own sender's attachment.
TEST_F(HostFaultsTest, TwoImportsStoringAttachmentsOfOneName) {
  const std::string attachments = bbs_.HostPathOf("C:\\PCB\\ATTACH");
  std::filesystem::create_directories(attachments);
  std::map<std::string, std::string> attached;
  std::vector<int> pids;
  for (const std::string sender : {"ALICE", "BOB"}) {
    attached[sender] = sender + "'S REPORT, " + std::string(sender == "ALICE" ? 3000 : 5000, 'x');
    WriteHostFile(work_.Join(sender + "/REPORT.ZIP"), attached[sender]);
    std::string list;
    for (int k = 1; k <= 60; ++k) {
      const std::string text = sender + "/T" + std::to_string(k) + ".TXT";
      WriteHostFile(work_.Join(text), sender + " " + std::to_string(k) + "\r\n");
      list += text + "\r\n";
    }
    WriteHostFile(work_.Join(sender + ".LST"), list);
    pids.push_back(testing::StartProgram({BuiltProgramPath("quillpcb"), "I", "-C0", "-F" + sender,
                                          "-A" + sender + "/REPORT.ZIP", "@" + sender + ".LST"},
                                         bbs_.environment(), work_.path()));
  }
  for (int pid : pids) EXPECT_EQ(testing::WaitProgram(pid), 0);

  EXPECT_EQ(CheckerProblems(bbs_.MessageBaseFile(0)), std::vector<std::string>());
  std::set<std::string> stored_names;
  int with_attachment = 0;
  for (const StoredMessage& message : ReadMessages(bbs_.MessageBaseFile(0))) {
    if (message.attach.empty()) continue;
    ++with_attachment;
    const std::string stored = message.attach.substr(message.attach.rfind(' ') + 1);
    EXPECT_TRUE(stored_names.insert(stored).second) << stored << " named twice";
    EXPECT_TRUE(ReadHostFile(attachments + "/" + stored) == attached[message.fromName])
        << stored << " of " << message.fromName;
  }
  EXPECT_EQ(with_attachment, 120);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(attachments),
                          std::filesystem::directory_iterator()),
            120);
}

// A base or index that is not a regular file (a FIFO, a link to /dev/null)
// is refused by the import before anything is written and logged by the
// export, naming it; neither waits for a partner of the FIFO.
TEST_F(HostFaultsTest, BaseThatIsNoRegularFileIsRefused) {
  WriteHostFile(work_.Join("NEW.TXT"), "NEW TEXT\r\n");
  const std::string base = bbs_.MessageBaseFile(0);
  std::filesystem::remove(base);
  ASSERT_EQ(::mkfifo(base.c_str(), 0600), 0);
  testing::ProgramOutcome imported = Shell("", "I -C0 NEW.TXT");
  EXPECT_EQ(imported.exitStatus, 2);
  EXPECT_NE(imported.output.find(base + " is a FIFO, not a regular file"), std::string::npos)
      << imported.output;
  const testing::ProgramOutcome exported = Shell("", "O '-C0;1' -MALL -NOH out.txt");
  EXPECT_EQ(exported.exitStatus, 1);
  EXPECT_NE(Log().find(base + " is a FIFO, not a regular file"), std::string::npos) << Log();

  std::filesystem::remove(base);
  std::filesystem::create_symlink("/dev/null", base);
  imported = Shell("", "I -C0 NEW.TXT");
  EXPECT_EQ(imported.exitStatus, 2);
  EXPECT_NE(imported.output.find(base + " is a device, not a regular file"), std::string::npos)
      << imported.output;
}

// A refused export creates no file: not its output, not a file in the
// BBS's tree.
TEST_F(HostFaultsTest, RefusedExportLeavesNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string file;
  };
  const std::string main_dir = std::filesystem::path(bbs_.MessageBaseFile(0)).parent_path();
  const Case cases[] = {
      {{"O", "-UNO SUCH USER", "new.txt"}, work_.Join("new.txt")},
      {{"O", "-MX", "new.txt"}, work_.Join("new.txt")},
      {{"O", "-ML", main_dir + "/NEWS"}, main_dir + "/NEWS"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quillpcb(c.arguments), 2) << c.file;
    EXPECT_FALSE(std::filesystem::exists(c.file)) << c.file;
  }
}

}  // namespace
}  // namespace quill
