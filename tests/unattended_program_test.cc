// quillpcb as scripts and cron run it: the text or the list through a pipe,
// a dry run that changes nothing, a quiet run, posting once, JSON lines.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "msgbase/extended_header.h"
#include "msgbase/index_record.h"
#include "msgbase/message_base_header.h"
#include "msgbase/message_header.h"
#include "platform/shell.h"
#include "sample/host_files.h"
#include "sample/sample_bbs.h"
#include "support/built_program.h"

namespace quill {
namespace {

using nlohmann::json;

struct Outcome {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// One message of a base, as its index and header give it.
struct Stored {
  int32_t number = 0;
  std::string from;
  std::string to;
  std::string subject;  // the header's field, trailing blanks dropped
  std::string text;     // after the extended headers, padding dropped
};

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Every file below `root`, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    files[entry.path().string()] = entry.is_regular_file() ? ReadHostFile(entry.path()) : "<dir>";
  }
  return files;
}

// The sample BBS on drive C (the directory `c` of a scratch tree) and a
// current directory `work` outside it.
class UnattendedProgramTest : public ::testing::Test {
 protected:
  UnattendedProgramTest() : bbs_(BuildSampleBbs(tree_.Join("c"))) {
    std::filesystem::create_directories(Work());
  }

  std::string Work() const { return tree_.Join("work"); }

  // The rest of the line on standard error for conference 5, which the sample
  // does not define.
  std::string NotDefined() const {
    return ": its record in " + bbs_->MainConferenceFile() +
           " has no name, so the BBS does not use it; give -C a conference the BBS has\n";
  }

  // Runs quillpcb in the work directory with `arguments`, each an argument
  // of its own, its standard input the output of the shell command `input`
  // (none: /dev/null).
  Outcome Quillpcb(const std::vector<std::string>& arguments, const std::string& input = "") {
    std::string command = "cd " + QuoteForShell(Work()) + " && ";
    command += input.empty() ? "" : input + " | ";
    command += testing::BuiltProgramPath("quillpcb");
    for (const std::string& argument : arguments) command += " " + QuoteForShell(argument);
    const std::string err = tree_.Join("stderr");
    command += (input.empty() ? " </dev/null" : "") + std::string(" 2>") + QuoteForShell(err);
    testing::ProgramOutcome run =
        testing::RunProgram("sh -c " + QuoteForShell(command), bbs_->environment());
    Outcome outcome{run.exitStatus, run.output, ReadHostFile(err)};
    std::filesystem::remove(err);
    return outcome;
  }

  std::vector<Stored> Messages(int32_t conference) const {
    const std::string base = ReadHostFile(bbs_->MessageBaseFile(conference));
    const std::string index = ReadHostFile(bbs_->MessageIndexFile(conference));
    std::vector<Stored> messages;
    for (size_t at = 0; at + 64 <= index.size(); at += 64) {
      const IndexRecord record =
          *IndexRecord::DecodeFrom(reinterpret_cast<const uint8_t*>(index.data()) + at, 64);
      if (record.headerOffset <= 0) continue;
      const auto* bytes = reinterpret_cast<const uint8_t*>(base.data()) + record.headerOffset;
      const MessageHeader header = *MessageHeader::DecodeFrom(bytes, 128);
      const size_t end = static_cast<size_t>(record.headerOffset) + header.blockCount * size_t{128};
      size_t text = static_cast<size_t>(record.headerOffset) + 128;
      while (ExtendedHeader::DecodeFrom(bytes + (text - record.headerOffset), end - text)) {
        text += ExtendedHeader::kEncodedLength;
      }
      messages.push_back({record.messageNumber, Trimmed(header.fromName.Raw()),
                          Trimmed(header.toName.Raw()), Trimmed(header.subject.Raw()),
                          Trimmed(base.substr(text, end - text))});
    }
    return messages;
  }

  int32_t Highest(int32_t conference) const {
    const std::string base = ReadHostFile(bbs_->MessageBaseFile(conference));
    return MessageBaseHeader::DecodeFrom(reinterpret_cast<const uint8_t*>(base.data()), 128)
        ->HighMessageNumber();
  }

  void WriteWork(const std::string& name, const std::string& bytes) const {
    WriteHostFile(Work() + "/" + name, bytes);
  }

  TempDir tree_;
  std::unique_ptr<BbsTree> bbs_;
};

TEST_F(UnattendedProgramTest, ATextAndAListThroughAPipe) {
  const int32_t high = Highest(kSampleMainBoard);
  // 3000 lines: 60 to a message, so the text becomes linked parts.
  Outcome posted = Quillpcb({"I", "-C0", "-F\"DAN MORGAN\"", "-"}, "seq -f 'LINE %g' 1 3000");
  EXPECT_EQ(posted.status, 0) << posted.err;
  EXPECT_EQ(posted.err, "");
  std::vector<Stored> messages = Messages(kSampleMainBoard);
  std::vector<Stored> parts(messages.end() - (Highest(kSampleMainBoard) - high), messages.end());
  ASSERT_GT(parts.size(), 50u);
  EXPECT_EQ(parts.front().subject, "Text: STANDARD INPUT / 1");
  EXPECT_EQ(parts.front().from, "DAN MORGAN");
  // Every line, in order, once "(continued)" and the empty line that opens
  // the later parts are left out.
  std::string lines;
  for (const Stored& part : parts) {
    lines += part.text.starts_with("(continued)\xE3\xE3") ? part.text.substr(13) : part.text;
  }
  std::string expected;
  for (int i = 1; i <= 3000; ++i) expected += "LINE " + std::to_string(i) + "\xE3";
  EXPECT_EQ(lines, expected);

  // A list through the pipe; a UTF-8 text is stored in code page 437.
  WriteWork("a.txt",
            "Gr\xC3\xBC\xC3\x9F"
            "e\n");
  WriteWork("b.txt", "second\n");
  Outcome listed = Quillpcb({"I", "-C0", "@-"}, "printf 'a.txt\\nb.txt\\n'");
  EXPECT_EQ(listed.status, 0) << listed.err;
  messages = Messages(kSampleMainBoard);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2].text,
            "Gr\x81\xE1"
            "e\xE3");
  EXPECT_EQ(messages[messages.size() - 2].subject, "Text: A.TXT");
  EXPECT_EQ(messages.back().text, "second\xE3");

  // An empty standard input is an empty text.
  Outcome empty = Quillpcb({"I", "-C0", "-"}, "printf ''");
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err,
            "quillpcb: UNABLE TO LOCATE MESSAGE INPUT FILE OR FILE EMPTY: standard input: the file "
            "is empty\n");
}

// Under AddressSanitizer the resident set holds the sanitizer's own memory:
// the bound holds in the ordinary build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = true;
#endif
#else
constexpr bool kMemoryMeasurable = true;
#endif

TEST_F(UnattendedProgramTest, ALongStreamIsPostedInBoundedMemory) {
  constexpr int64_t kStreamBytes = 48 * 1024 * 1024;
  constexpr long kMemoryBoundKiB = 24 * 1024;  // half the stream
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Everything the child needs is made before the fork.
  const std::string program = testing::BuiltProgramPath("quillpcb");
  const std::string work = Work();
  std::vector<std::string> variables = testing::ProgramEnvironment(bbs_->environment());
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const char* argv[] = {program.c_str(), "I", "-C0", "--quiet", "-", nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (chdir(work.c_str()) != 0) _exit(127);
    execve(program.c_str(), const_cast<char* const*>(argv), envp.data());
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  close(fds[0]);
  const std::string line = "a line of the long stream, as a feed would send it\n";
  std::string chunk;
  while (chunk.size() < 64 * 1024) chunk += line;
  int64_t written = 0;
  for (; written < kStreamBytes; written += static_cast<int64_t>(chunk.size())) {
    ASSERT_EQ(write(fds[1], chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
  }
  close(fds[1]);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  RecordProperty("peak memory KiB", static_cast<int>(usage.ru_maxrss));
  if (kMemoryMeasurable) {
    EXPECT_LT(usage.ru_maxrss, kMemoryBoundKiB);
  }
  // Every byte is stored: the parts' lines add up to the stream.
  int64_t stored = 0;
  for (const Stored& message : Messages(kSampleMainBoard)) {
    if (!message.subject.starts_with("Text: STANDARD INPUT")) continue;
    const std::string_view text = message.text;
    stored +=
        static_cast<int64_t>(text.starts_with("(continued)") ? text.size() - 13 : text.size());
  }
  EXPECT_EQ(stored, written);  // each line's LF became one 0xE3
}

TEST_F(UnattendedProgramTest, ADryRunChangesNoByteAndNamesTheNumbers) {
  WriteWork("first.txt", "first text\n");
  WriteWork("second.txt", "second text\n");
  WriteWork("list.lst", "first.txt\nsecond.txt\n");
  WriteWork("board.zip", "PK not really a zip");
  WriteWork("earlier.txt", "an earlier export\r\n");
  const auto before = Snapshot(tree_.path());
  const int32_t high = Highest(kSampleMainBoard);

  // To JOHN DOE (his mail flag would be set), with a file attached.
  Outcome imported =
      Quillpcb({"I", "-C0", "--dry-run", "-T\"JOHN DOE\"", "-Aboard.zip", "-SNEWS", "@list.lst"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(imported.out,
            "would post first.txt as message " + std::to_string(high + 1) +
                " of conference 0, part 1 of 1: 1 line, to JOHN DOE, from SYSOP, subject "
                "\"NEWS\", attachment BOARD.000\n"
                "would post second.txt as message " +
                std::to_string(high + 2) +
                " of conference 0, part 1 of 1: 1 line, to JOHN DOE, from SYSOP, subject "
                "\"NEWS\", attachment BOARD.001\n"
                "dry run: 2 messages would be posted; nothing was written\n");
  EXPECT_EQ(Snapshot(tree_.path()), before);

  // Problems are told as the real run would tell them; the log stays unwritten.
  Outcome problem = Quillpcb({"--dry-run", "I", "-C0", "first.txt", "-X\\NONE"});
  EXPECT_EQ(problem.status, 2);
  EXPECT_EQ(problem.out, "");
  EXPECT_TRUE(problem.err.starts_with("quillpcb: CANNOT LOCATE FILE \\NONE: ")) << problem.err;
  problem = Quillpcb({"I", "-C5", "--dry-run", "first.txt"});
  EXPECT_EQ(problem.status, 1);
  EXPECT_EQ(problem.err, "quillpcb: Conference number 5 is not defined yet" + NotDefined());
  EXPECT_EQ(Snapshot(tree_.path()), before);

  // An export that would move pointers, replace an output file and run an
  // archiver (which would leave a file behind).
  Outcome exported = Quillpcb({"O", "-CA", "-MS", "-U\"MARY SMITH\"", "-SET", "--dry-run",
                               "-Ztouch archived", "earlier.txt"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find("would export "), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find("set the last-read pointer to"), std::string::npos);
  // Mary's export leaves out the private messages not for her: Tom's note to
  // the sysop in the Main Board, Bob's note and Linda's password message in
  // Support.
  EXPECT_NE(exported.out.find("would export 4 messages of conference 0 and leave out 1 private "
                              "message, and set the last-read pointer to " +
                              std::to_string(Highest(kSampleMainBoard)) + "\n"),
            std::string::npos)
      << exported.out;
  EXPECT_NE(exported.out.find("would be exported to earlier.txt and archived with \"touch "
                              "archived\", 3 private messages left out; nothing was written\n"),
            std::string::npos)
      << exported.out;
  Outcome created = Quillpcb({"O", "-C0", "-MALL", "--dry-run", "new.txt"});
  EXPECT_EQ(created.status, 0);
  EXPECT_EQ(Snapshot(tree_.path()), before);

  // The real runs then do what the dry runs said.
  Outcome real = Quillpcb({"I", "-C0", "-T\"JOHN DOE\"", "-Aboard.zip", "-SNEWS", "@list.lst"});
  EXPECT_EQ(real.status, 0) << real.err;
  EXPECT_EQ(Highest(kSampleMainBoard), high + 2);
}

TEST_F(UnattendedProgramTest, AQuietRunSaysNothingUnlessSomethingIsWrong) {
  WriteWork("report.txt", "all systems go\n");
  const int32_t high = Highest(kSampleMainBoard);
  Outcome posted = Quillpcb({"I", "-C0", "--quiet", "report.txt"});
  EXPECT_EQ(posted.status, 0);
  EXPECT_EQ(posted.out, "");
  EXPECT_EQ(posted.err, "");
  EXPECT_EQ(Highest(kSampleMainBoard), high + 1);
  Outcome exported = Quillpcb({"O", "-C0", "-ML2", "--quiet", "out.txt"});
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.out + exported.err, "");
  EXPECT_NE(ReadHostFile(Work() + "/out.txt").find("all systems go"), std::string::npos);

  Outcome refused = Quillpcb({"I", "-C05", "--quiet", "report.txt"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "quillpcb: INVALID CONFERENCE NUMBER: -C05 is no conference number: mode I posts in "
            "one conference; give -C its number (the BBS has 7 conferences, numbered 0 to 6)\n");
  Outcome logged = Quillpcb({"I", "-C5", "--quiet", "report.txt"});
  EXPECT_EQ(logged.status, 1);
  EXPECT_EQ(logged.out, "");
  EXPECT_EQ(logged.err, "quillpcb: Conference number 5 is not defined yet" + NotDefined());
  EXPECT_NE(ReadHostFile(Work() + "/quillpcb.log").find("Conference number 5"), std::string::npos);
}

// After the Done line, the line that names what was posted: a text split in
// parts is a range; a text --once finds posted before is not "posted".
TEST_F(UnattendedProgramTest, TheMessagesPostedAreNamedAfterTheDoneLine) {
  std::string long_text;
  for (int line = 1; line <= 250; ++line) long_text += "line " + std::to_string(line) + "\n";
  WriteWork("long.txt", long_text);
  const int32_t high = Highest(kSampleMainBoard);
  const Outcome posted = Quillpcb({"I", "-C0", "--once", "long.txt"});
  EXPECT_EQ(posted.status, 0);
  const int32_t parts = Highest(kSampleMainBoard) - high;
  ASSERT_GE(parts, 2);
  EXPECT_TRUE(posted.out.ends_with("Done!\nPosted " + std::to_string(parts) +
                                   " message(s) in conference 0: " + std::to_string(high + 1) +
                                   "-" + std::to_string(high + parts) + "\n"))
      << posted.out;
  const Outcome again = Quillpcb({"I", "-C0", "--once", "long.txt"});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("Done!\nNo message posted in conference 0\n"), std::string::npos)
      << again.out;
  EXPECT_EQ(posted.err + again.err, "");
}

TEST_F(UnattendedProgramTest, PostingOnceTwicePostsOnce) {
  WriteWork("weather.txt", "Sunny, 22 C\n");
  const int32_t high = Highest(kSampleMainBoard);
  const std::vector<std::string> command = {"I", "-C0", "--once", "-S\"Weather\"", "weather.txt"};
  EXPECT_EQ(Quillpcb(command).status, 0);
  Outcome again = Quillpcb(command);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "");
  EXPECT_NE(again.out.find("weather.txt: already message " + std::to_string(high + 1) +
                           " of conference 0, not posted again"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(Highest(kSampleMainBoard), high + 1);

  // Through a pipe, twice; then a text that differs.
  const std::vector<std::string> piped = {"I", "-C0", "--once", "--quiet", "-"};
  EXPECT_EQ(Quillpcb(piped, "printf 'feed item 1\\n'").status, 0);
  Outcome repeated = Quillpcb(piped, "printf 'feed item 1\\n'");
  EXPECT_EQ(repeated.status, 0);
  EXPECT_EQ(repeated.out + repeated.err, "");
  EXPECT_EQ(Highest(kSampleMainBoard), high + 2);
  EXPECT_EQ(Quillpcb(piped, "printf 'feed item 2\\n'").status, 0);
  EXPECT_EQ(Highest(kSampleMainBoard), high + 3);
}

TEST_F(UnattendedProgramTest, JsonLinesCarryTheNumbersWritten) {
  WriteWork("one.txt", "one\n");
  WriteWork("two.txt", "two\n");
  WriteWork("list.lst", "one.txt\ntwo.txt\n");
  Outcome imported = Quillpcb({"I", "-C0", "--json", "-F\"J\xC3\x96RG\"", "@list.lst"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  std::vector<json> lines;
  std::istringstream in(imported.out);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 3u) << imported.out;
  const std::vector<Stored> messages = Messages(kSampleMainBoard);
  for (size_t i = 0; i < 2; ++i) {
    const Stored& stored = messages[messages.size() - 2 + i];
    EXPECT_EQ(lines[i]["number"], stored.number);
    EXPECT_EQ(lines[i]["conference"], 0);
    EXPECT_EQ(lines[i]["part"], 1);
    EXPECT_EQ(lines[i]["parts"], 1);
    EXPECT_EQ(lines[i]["lines"], 1);
    EXPECT_EQ(lines[i]["to"], "ALL");
    EXPECT_EQ(stored.from, "J\x99RG");           // code page 437 on the BBS
    EXPECT_EQ(lines[i]["from"], "J\xC3\x96RG");  // UTF-8 in the JSON
    EXPECT_EQ(lines[i]["subject"], "Text: " + std::string(i == 0 ? "ONE.TXT" : "TWO.TXT"));
  }
  EXPECT_EQ(lines[2], json::parse(R"({"status":0,"messages":2,"already":0})"));

  // An export: one object per conference, the pointer -SET wrote.
  Outcome exported =
      Quillpcb({"O", "-C0;1", "-MS", "-U\"MARY SMITH\"", "-SET", "--json", "mary.txt"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  lines.clear();
  std::istringstream out(exported.out);
  for (std::string line; std::getline(out, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 3u) << exported.out;
  EXPECT_EQ(lines[0]["conference"], 0);
  EXPECT_EQ(lines[0]["pointer"], Highest(kSampleMainBoard));
  EXPECT_EQ(lines[1]["conference"], 1);
  const int total = lines[0]["messages"].get<int>() + lines[1]["messages"].get<int>();
  EXPECT_GT(total, 0);
  EXPECT_EQ(lines[0]["private_left_out"], 1);
  EXPECT_EQ(lines[1]["private_left_out"], 2);
  EXPECT_EQ(lines[2],
            json::parse(R"({"status":0,"conferences":2,"messages":)" + std::to_string(total) +
                        R"(,"private_left_out":3,"output":"mary.txt"})"));

  // A refusal: the last object says why.
  Outcome refused = Quillpcb({"--json", "O", "-MX", "x.txt"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(json::parse(refused.out),
            json::parse(R"({"status":2,"conferences":0,"messages":0,"private_left_out":0,
                            "output":"x.txt","refused":"INVALID MESSAGE PARAMETER"})"));
}

TEST(UnattendedHelpTest, HelpDescribesTheOptionsForScripts) {
  const testing::ProgramOutcome help =
      testing::RunProgram(testing::BuiltProgramPath("quillpcb") + " --help", {});
  EXPECT_EQ(help.exitStatus, 0);
  for (const char* option : {"<file | @listfile | - | @->", "\n  --dry-run ", "\n  --quiet ",
                             "\n  --once ", "\n  --json "}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace quill
