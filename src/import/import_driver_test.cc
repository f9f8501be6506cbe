#include "import/import_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "msgbase/extended_header.h"
#include "msgbase/index_record.h"
#include "msgbase/mbf_number.h"
#include "msgbase/mbf_single.h"
#include "msgbase/message_base_header.h"
#include "msgbase/message_header.h"
#include "platform/system_clock.h"
#include "run/run_end.h"
#include "run/show_help.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/fault_file_system.h"
#include "support/file_edit.h"
#include "support/test_host.h"

namespace quill {
namespace {

using namespace std::string_literals;
using testing::CurrentDirectoryScope;
using testing::TestHost;

constexpr char kSep = '\xE3';
constexpr int kReturned = -1;  // ImportMessages returned instead of ending the run

// One message as the base holds it.
struct StoredMessage {
  int64_t position = 0;
  MessageHeader header;
  std::vector<ExtendedHeader> extendedHeaders;
  std::string text;  // after the extended headers, padding dropped
};

std::vector<StoredMessage> ReadMessages(const std::string& basePath) {
  const std::string base = ReadHostFile(basePath);
  std::vector<StoredMessage> messages;
  size_t position = 128;
  while (position + 128 <= base.size()) {
    StoredMessage message;
    message.position = static_cast<int64_t>(position);
    const auto* bytes = reinterpret_cast<const uint8_t*>(base.data()) + position;
    message.header = *MessageHeader::DecodeFrom(bytes, 128);
    size_t end = position + size_t{message.header.blockCount} * 128;
    size_t at = position + 128;
    while (at + 72 <= end) {
      auto extended =
          ExtendedHeader::DecodeFrom(reinterpret_cast<const uint8_t*>(base.data()) + at, end - at);
      if (!extended) break;
      message.extendedHeaders.push_back(*extended);
      at += 72;
    }
    message.text = base.substr(at, end - at);
    message.text.erase(message.text.find_last_not_of(' ') + 1);
    messages.push_back(message);
    position = end;
  }
  return messages;
}

std::vector<IndexRecord> ReadIndex(const std::string& indexPath) {
  const std::string index = ReadHostFile(indexPath);
  std::vector<IndexRecord> records;
  for (size_t at = 0; at + 64 <= index.size(); at += 64) {
    records.push_back(
        *IndexRecord::DecodeFrom(reinterpret_cast<const uint8_t*>(index.data()) + at, 64));
  }
  return records;
}

// A path of the BBS as the test's file system takes it on the host: "\"
// read as "/".
std::string HostForm(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The BBS of most tests: conference 0 with a base of two messages,
// conference 1 without a base, users with their scan and lock-out flags.
BbsSpec StandardBbs() {
  return {.conferences = {{.name = "MAIN", .messages = {{.lines = {"one"}}, {.lines = {"two"}}}},
                          {.name = "NEW", .writeMessageBase = false},
                          {.name = "TYPE ONE", .longToNames = 1, .conferenceType = 1},
                          {.name = "LONG TO", .longToNames = 1},
                          {.name = "READ ONLY", .readOnly = 1},
                          {.name = "ECHOED", .forceEcho = 1},
                          {},
                          {.name = "SEVEN"},
                          {.name = "EIGHT"},
                          {.name = "NINE"}},
          .users = {{.name = "THE SYSOP", .flagSet5 = {0, 1, 2, 3, 4, 5, 7}},
                    {.name = "JOHN DOE", .flagSet5 = {0, 1, 2, 3, 4, 5, 7}},
                    {.name = "LOCKED OUT", .flagSet4 = {0}, .flagSet5 = {0}},
                    {.name = "NOT SCANNING", .flagSet5 = {1}}},
          .maxMessageLines = 99};
}

class ImportDriverTest : public ::testing::Test {
 protected:
  ImportDriverTest() { Build(StandardBbs()); }

  void Build(const BbsSpec& spec) {
    bbs_ = std::make_unique<BbsTree>(dir_.Join("BBS"), spec);
    run_.config = bbs_->config();
    run_.settings = RunSettings{};
    run_.settings.mode = "I";
    run_.settings.conferenceSpec = "0";
  }

  // Writes an input file below the test's directory and returns its path.
  std::string Input(const std::string& name, const std::string& content) {
    WriteHostFile(dir_.Join("IN/" + name), content);
    return dir_.Join("IN/" + name);
  }
  void ImportFile(const std::string& name, const std::string& content) {
    run_.settings.inputSpec = Input(name, content);
  }

  int Import() {
    try {
      // A refusal ends the run on the input help screen, as the run does it.
      const Status imported = ImportMessages(run_);
      if (!imported.ok()) ShowInputHelp(run_, imported);
      return kReturned;
    } catch (const RunEnded& ended) {
      return ended.status;
    }
  }

  bool ScreenShows(const std::string& text) const {
    for (int row = 1; row <= 25; ++row) {
      if (test_.screen.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string Log() const { return ReadHostFile(dir_.Join("quillpcb.log")); }

  // The test's host with some of its parts replaced.
  struct HostParts {
    FileSystem* files = nullptr;
    Console* console = nullptr;
    Signals* signals = nullptr;
    Clock* clock = nullptr;
  };
  Host HostWith(HostParts parts) {
    const Host& host = test_.host;
    return Host{parts.files != nullptr ? *parts.files : host.files,
                parts.console != nullptr ? *parts.console : host.console,
                host.keyboard,
                parts.signals != nullptr ? *parts.signals : host.signals,
                parts.clock != nullptr ? *parts.clock : host.clock,
                host.environment,
                host.shell,
                host.errors};
  }
  // A run on `host` (which must outlive its use) with the test's
  // configuration and settings.
  quill::Run& RunOn(Host& host) {
    auto& run = runs_.emplace_back(std::make_unique<quill::Run>(host));
    run->config = run_.config;
    run->settings = run_.settings;
    return *run;
  }

  std::vector<StoredMessage> Messages(int conference) const {
    return ReadMessages(bbs_->MessageBaseFile(conference));
  }
  // The messages this run added to conference 0 (behind its two).
  std::vector<StoredMessage> NewMessages() const {
    std::vector<StoredMessage> all = Messages(0);
    return {all.begin() + 2, all.end()};
  }

  TempDir dir_;
  CurrentDirectoryScope cwd_{dir_.path()};
  TestHost test_;
  quill::Run run_{test_.host};
  std::unique_ptr<BbsTree> bbs_;
  std::vector<std::unique_ptr<quill::Run>> runs_;
};

TEST_F(ImportDriverTest, FirstMessageIntoAMissingBase) {
  run_.settings.conferenceSpec = "1";
  ImportFile("HELLO.TXT", "HELLO\r\nWORLD\r\n");
  ASSERT_EQ(Import(), kReturned);

  const std::string header =
      "\x00\x00\x00\x81"s       // high 1
      "\x00\x00\x00\x81"s       // low 1
      "\x00\x00\x00\x81"s       // active 1
      + std::string(4, '\0') +  // preserved
      "      "s +               // lock field: six blanks
      std::string(106, ' ');    // the rest: blank, as the BBS leaves it
  const std::string message =
      " "s                 // status
      "\x00\x00\x00\x81"s  // messageNumber 1
      "\x00\x00\x00\x00"s  // referenceNumber
      "\x02"s              // blockCount
      "12-12-26"s
      "18:30"s  // date, time
      "ALL                      "s +
      std::string(4, '\0') +  // readDate
      "      "s               // readTime, replyStatus: blank
      "SYSOP                    "s
      "Text: HELLO.TXT          "s
      "            "s  // password: blank
      "\xE1 "s +
      std::string(6, '\0') + "HELLO\xE3WORLD\xE3"s + std::string(116, ' ');
  EXPECT_EQ(ReadHostFile(bbs_->MessageBaseFile(1)), header + message);
  EXPECT_EQ(ReadHostFile(bbs_->MessageIndexFile(1)),
            "\x80\x00\x00\x00"s
            "\x01\x00\x00\x00"s
            "ALL                      "s
            "SYSOP                    "s
            " "s
            "\x1F\xB5"s
            "\x00\x00\x00"s);
  EXPECT_EQ(test_.screen.RowText(run_.progress.statusRow).substr(0, 5), "Done!");
  EXPECT_FALSE(HostFileExists(dir_.Join("temp.fgo")));
  EXPECT_FALSE(run_.state.errorsLogged);
}

TEST_F(ImportDriverTest, ConferenceNumberForms) {
  struct Case {
    std::string spec;
    std::string message;  // "" when accepted
  };
  const Case cases[] = {{"", "CONFERENCE NUMBER(S) IS MISSING!"},
                        {"05", "INVALID CONFERENCE NUMBER!"},
                        {"+5", "INVALID CONFERENCE NUMBER!"},
                        {"5A", "INVALID CONFERENCE NUMBER!"},
                        {"-1", "INVALID CONFERENCE NUMBER!"},
                        {"10", "INVALID CONFERENCE NUMBER!"},
                        {"9", ""},
                        {"5", ""}};
  ImportFile("A.TXT", "A\r\n");
  for (const Case& c : cases) {
    run_.settings.conferenceSpec = c.spec;
    test_.screen.Clear();
    int status = Import();
    if (c.message.empty()) {
      EXPECT_EQ(status, kReturned) << c.spec;
    } else {
      EXPECT_EQ(status, kExitFatalMessage) << c.spec;
      EXPECT_TRUE(ScreenShows(c.message)) << c.spec;
    }
  }
}

TEST_F(ImportDriverTest, StatusFollowsTheAddressee) {
  struct Case {
    std::string toName;
    bool receiverOnly;
    char status;
  };
  const Case cases[] = {{"ALL", true, ' '},        {"SYSOP", true, '~'},
                        {"THE SYSOP", false, '~'}, {"NOBODY KNOWN", true, ' '},
                        {"JOHN DOE", true, '*'},   {"JOHN DOE", false, ' '}};
  ImportFile("A.TXT", "A\r\n");
  for (const Case& c : cases) {
    run_.settings.toName = c.toName;
    run_.settings.receiverOnly = c.receiverOnly;
    ASSERT_EQ(Import(), kReturned) << c.toName;
    StoredMessage last = Messages(0).back();
    EXPECT_EQ(last.header.status, c.status) << c.toName;
    EXPECT_EQ(ReadIndex(bbs_->MessageIndexFile(0)).back().status, c.status) << c.toName;
  }
}

TEST_F(ImportDriverTest, KnownAddresseeIsMarkedForTheConference) {
  run_.settings.toName = "JOHN DOE";
  run_.settings.conferenceSpec = "7";
  ImportFile("A.TXT", "A\r\n");
  ASSERT_EQ(Import(), kReturned);
  // Flag set 1 of user record 2, conference 7: bit 7 of the area's byte 0.
  const std::string area =
      testing::ReadBytes(bbs_->UsersInfoFile(), bbs_->UsersInfoAreaOffset(2), 1);
  EXPECT_EQ(static_cast<uint8_t>(area[0]) & 0x80, 0x80);
}

// The messages are posted; an addressee whose mail flag cannot be set is
// logged once for the run (exit status 1), whatever number of files follow.
TEST_F(ImportDriverTest, MailFlagThatCannotBeSetIsLoggedOnce) {
  struct Case {
    std::string damage;
    std::string problem;
  };
  const Case cases[] = {
      {"area size",
       "gives 11 bytes of conference area where 10 conferences take 10; "
       "no user record of it is written"},
      {"missing", "is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    Build(StandardBbs());
    if (c.damage == "missing") {
      testing::RemoveFile(bbs_->UsersInfoFile());
    } else {
      testing::OverwriteBytes(bbs_->UsersInfoFile(), 6, "\x0B\x00\x00\x00"s);
    }
    if (HostFileExists(dir_.Join("quillpcb.log"))) testing::RemoveFile(dir_.Join("quillpcb.log"));
    run_.state = RunState{};
    run_.settings.toName = "JOHN DOE";
    run_.settings.inputSpec = "@" + Input("LIST.LST", Input("ONE.TXT", "1\r\n") + "\r\n" +
                                                          Input("TWO.TXT", "2\r\n") + "\r\n");
    ASSERT_EQ(Import(), kReturned);
    EXPECT_EQ(NewMessages().size(), 2u);
    EXPECT_TRUE(run_.state.errorsLogged);
    const std::string log = Log();
    const std::string line = "Mail flag of JOHN DOE for conference 0 not set after " +
                             dir_.Join("IN/ONE.TXT") + ": users information file " +
                             bbs_->config().usersInfoFile + " " + c.problem + ".";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("Mail flag", log.find(line) + 1), std::string::npos) << log;
  }
}

TEST_F(ImportDriverTest, AddresseeWhoCannotReadTheConferenceIsRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"NOT SCANNING", "USER DID NOT SELECT THIS CONFERENCE FOR SCANNING!"},
      {"LOCKED OUT", "USER IS LOCKED OUT FROM THIS CONFERENCE!"}};
  ImportFile("A.TXT", "A\r\n");
  const std::string base = ReadHostFile(bbs_->MessageBaseFile(0));
  for (const auto& [toName, message] : cases) {
    run_.settings.toName = toName;
    EXPECT_EQ(Import(), kExitFatalMessage) << toName;
    EXPECT_TRUE(ScreenShows(message)) << toName;
  }
  EXPECT_EQ(ReadHostFile(bbs_->MessageBaseFile(0)), base);
}

TEST_F(ImportDriverTest, LongToNamesGoIntoToHeaders) {
  struct Case {
    size_t length;
    std::vector<std::string> headers;  // function and trimmed description
  };
  const std::string name130 = std::string(60, 'A') + std::string(60, 'B') + std::string(10, 'C');
  const Case cases[] = {
      {60, {"TO     " + std::string(60, 'A')}},
      {61, {"TO     " + std::string(60, 'A'), "TO2    B"}},
      {130, {"TO     " + std::string(60, 'A'), "TO2    " + std::string(60, 'B')}},
  };
  run_.settings.conferenceSpec = "3";
  ImportFile("A.TXT", "A\r\n");
  for (const Case& c : cases) {
    run_.settings.toName =
        name130.substr(0, 60) + (c.length > 60 ? name130.substr(60, c.length - 60) : "");
    ASSERT_EQ(Import(), kReturned) << c.length;
    StoredMessage last = Messages(3).back();
    std::vector<std::string> headers;
    for (const ExtendedHeader& h : last.extendedHeaders) {
      headers.push_back(h.function.Raw() + Trimmed(h.description.Raw()));
    }
    EXPECT_EQ(headers, c.headers) << c.length;
    EXPECT_EQ(last.header.toName.Raw(), std::string(25, 'A'));
    EXPECT_EQ(last.header.extendedFlags, kExtendedFlagTo);
    EXPECT_EQ(last.text, "A"s + kSep);
  }
}

TEST_F(ImportDriverTest, ConferenceOfTypeOneCutsTheSubjectButNotTheDefault) {
  run_.settings.conferenceSpec = "2";
  run_.settings.subject = "A SUBJECT OF FORTY CHARACTERS, EXACTLY!!";
  ImportFile("A.TXT", "A\r\n");
  ASSERT_EQ(Import(), kReturned);
  StoredMessage cut = Messages(2).back();
  EXPECT_EQ(cut.header.subject.Raw(), "A SUBJECT OF FORTY CHARAC");
  EXPECT_TRUE(cut.extendedHeaders.empty());

  run_.settings.subject = "";
  ImportFile("QUARTERLY_REPORT_2026.TXT", "A\r\n");
  ASSERT_EQ(Import(), kReturned);
  StoredMessage byName = Messages(2).back();
  EXPECT_EQ(byName.header.subject.Raw(), "Text: QUARTERLY_REPORT_20");
  ASSERT_EQ(byName.extendedHeaders.size(), 1u);
  EXPECT_EQ(Trimmed(byName.extendedHeaders[0].description.Raw()),
            "Text: QUARTERLY_REPORT_2026.TXT");
  EXPECT_EQ(byName.header.extendedFlags, kExtendedFlagSubject);
}

// The default subject is upper case like everything typed, also for the
// files a list names, in lower or mixed case (a UTF-8 name in code page 437).
TEST_F(ImportDriverTest, DefaultSubjectOfAListedFileIsUpperCase) {
  const std::string list =
      Input("minutes-jan.txt", "1\n") + "\n" + Input("Caf\xC3\xA9.txt", "2\n") + "\n";
  run_.settings.inputSpec = "@" + Input("minutes.lst", list);
  ASSERT_EQ(Import(), kReturned);
  std::vector<StoredMessage> added = NewMessages();
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].header.subject.Raw(), "Text: MINUTES-JAN.TXT    ");
  EXPECT_EQ(added[1].header.subject.Raw(), "Text: CAF\x82.TXT           ");
}

// In a base numbered from 1 and in one numbered from 41: the parts get the
// numbers behind the highest, and message N the index record N - lowest.
TEST_F(ImportDriverTest, SplitTextGetsPartSubjectsAndReferences) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "LINE " + std::to_string(i) + "\r\n";
  for (int32_t low : {1, 41}) {
    SCOPED_TRACE("lowest number " + std::to_string(low));
    BbsSpec spec = StandardBbs();
    spec.conferences[0].lowMessageNumber = low;
    Build(spec);
    run_.settings.subject = "A REPORT";
    run_.settings.tagline = "\"THANKS\"";
    ImportFile("REPORT.TXT", text);
    ASSERT_EQ(Import(), kReturned);
    std::vector<StoredMessage> parts = NewMessages();
    ASSERT_EQ(parts.size(), 3u);
    const std::string tail = "----"s + kSep + "THANKS" + kSep;
    const int lines[] = {97, 95, 8};
    const int32_t first = low + 2;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(MbfNumber(parts[i].header.messageNumber), first + i);
      EXPECT_EQ(Trimmed(parts[i].header.subject.Raw()), "A REPORT / " + std::to_string(i + 1));
      EXPECT_EQ(MbfNumber(parts[i].header.referenceNumber), i == 0 ? 0 : first);
      ASSERT_TRUE(parts[i].text.ends_with(tail));
      EXPECT_EQ(std::count(parts[i].text.begin(), parts[i].text.end(), kSep),
                lines[i] + 2 + (i > 0 ? 2 : 0));
    }
    std::vector<IndexRecord> index = ReadIndex(bbs_->MessageIndexFile(0));
    ASSERT_EQ(index.size(), 5u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(index[2 + i].messageNumber, first + i);
      EXPECT_EQ(index[2 + i].headerOffset, parts[i].position);
    }
    const std::string header = ReadHostFile(bbs_->MessageBaseFile(0)).substr(0, 12);
    const auto* numbers = reinterpret_cast<const uint8_t*>(header.data());
    EXPECT_EQ(DecodeMbfInteger(numbers), low + 4);  // highest
    EXPECT_EQ(DecodeMbfInteger(numbers + 4), low);  // lowest
    EXPECT_EQ(DecodeMbfInteger(numbers + 8), 5);    // active
  }
}

// A listed file that is missing or empty is logged at its turn and the others
// are imported (exit status 1); blank lines of the list are no entries.
TEST_F(ImportDriverTest, ListFileLogsMissingAndEmptyEntriesAndImportsTheRest) {
  const std::string gone = dir_.Join("IN/GONE.TXT");
  const std::string empty = Input("EMPTY.TXT", "");
  const std::string list = Input("ONE.TXT", "1\r\n") + "\r\n" + gone + "\r\n\r\n" +
                           Input("TWO.TXT", "2\r\n") + "   \r\n" + empty + "\r\n \t\r\n" +
                           Input("THREE.TXT", "3\r\n") + "\r\n";
  run_.settings.inputSpec = "@" + Input("LIST.LST", list);
  ASSERT_EQ(Import(), kReturned);
  std::vector<StoredMessage> added = NewMessages();
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[0].text, "1"s + kSep);
  EXPECT_EQ(added[2].text, "3"s + kSep);
  const std::string row = test_.screen.RowText(run_.progress.statusRow);
  EXPECT_EQ(row.substr(0, 5), "Done!");
  EXPECT_EQ(run_.progress.lastPercent, 100);
  EXPECT_TRUE(run_.state.errorsLogged);
  const std::string log = Log();
  const std::string gone_line =
      "\r\nText file " + gone + " is zero lenght or it does not exists.\r\n";
  const std::string empty_line =
      "Text file " + empty + " is zero lenght or it does not exists.\r\n";
  EXPECT_NE(log.find(gone_line + empty_line), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;  // the block header and two lines
  EXPECT_FALSE(HostFileExists(gone));
  EXPECT_EQ(ReadHostFile(empty), "");
}

TEST_F(ImportDriverTest, ListFileProblemsAreRefused) {
  run_.settings.inputSpec = "@" + dir_.Join("IN/NONE.LST");
  EXPECT_EQ(Import(), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows("CANNOT LOCATE MESSAGE LIST FILE OR FILE EMPTY ("));
  run_.settings.inputSpec = "@" + Input("BAD.LST", dir_.Join("IN/GONE.TXT") + "\r\n");
  EXPECT_EQ(Import(), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows("INVALID MESSAGE FILE(S) SELECTED ("));
}

// A console on which printing the status line makes an input file vanish,
// or empties it.
class VanishingScreen : public ScreenDouble {
 public:
  std::string victim;
  bool empty = false;
  void WriteLine(std::string_view text) override {
    if (text.starts_with("Working")) {
      if (empty) {
        WriteHostFile(victim, "");
      } else {
        testing::RemoveFile(victim);
      }
    }
    ScreenDouble::WriteLine(text);
  }
};

TEST_F(ImportDriverTest, FileVanishedAfterTheListWasReadIsLoggedAndSkipped) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "emptied" : "deleted");
    Build(StandardBbs());
    VanishingScreen screen;
    screen.empty = empty;
    Host vanishing = HostWith({.console = &screen});
    quill::Run& run = RunOn(vanishing);
    screen.victim = Input("TWO.TXT", "2\r\n");
    run.settings.inputSpec =
        "@" + Input("LIST.LST", Input("ONE.TXT", "1\r\n") + "\r\n" + screen.victim + "\r\n" +
                                    Input("THREE.TXT", "3\r\n") + "\r\n");
    EXPECT_TRUE(ImportMessages(run).ok());
    EXPECT_EQ(NewMessages().size(), 2u);
    EXPECT_TRUE(run.state.errorsLogged);
    EXPECT_NE(
        Log().find("Text file " + screen.victim + " is zero lenght or it does not exists.\r\n"),
        std::string::npos);
    EXPECT_EQ(screen.RowText(run.progress.statusRow).substr(0, 5), "Done!");
    testing::RemoveFile(dir_.Join("quillpcb.log"));
  }
}

// The import keeps its parts in memory: files of the sysop's in the current
// directory are never read, replaced or deleted for their names, and one of
// them can be imported like any other.
TEST_F(ImportDriverTest, FilesNamedLikeAWorkFileAreTheSysops) {
  WriteHostFile(dir_.Join("temp.fgo"), "MY OWN TEXT\r\n");
  WriteHostFile(dir_.Join("TEMP.FGO"), "KEEP ME");
  run_.settings.inputSpec = "temp.fgo";
  ASSERT_EQ(Import(), kReturned);
  ASSERT_EQ(NewMessages().size(), 1u);
  EXPECT_EQ(NewMessages()[0].text, "MY OWN TEXT"s + kSep);
  EXPECT_EQ(ReadHostFile(dir_.Join("temp.fgo")), "MY OWN TEXT\r\n");
  EXPECT_EQ(ReadHostFile(dir_.Join("TEMP.FGO")), "KEEP ME");
}

// A UTF-8 text reaches the BBS in code page 437; what the code page lacks is
// counted in one log line, and the message is written all the same. Pi, whose
// byte is the line separator, would split its line: it is stored as "?" and
// counted too.
TEST_F(ImportDriverTest, Utf8TextIsConvertedAndItsLossLogged) {
  ImportFile("CAFE.TXT", "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x82\xAC 5\npi \xCF\x80 Japan\n");
  ASSERT_EQ(Import(), kReturned);
  ASSERT_EQ(NewMessages().size(), 1u);
  EXPECT_EQ(NewMessages()[0].text, "Caf\x82 ? ? 5"s + kSep + "pi ? Japan" + kSep);
  EXPECT_NE(Log().find("File " + dir_.Join("IN/CAFE.TXT") +
                       " is UTF-8 text: 3 character(s) that code page 437 lacks or that the BBS "
                       "takes as a line break were stored as \"?\".\r\n"),
            std::string::npos)
      << Log();
}

// The byte order mark some editors put at the start of a UTF-8 file is not
// text: not in a text file, not in a tag file, not in a list file's first
// entry; nothing is replaced and nothing logged.
TEST_F(ImportDriverTest, ByteOrderMarkIsNoText) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string one = Input("ONE.TXT", mark + "Caf\xC3\xA9\r\n");
  const std::string two = Input("TWO.TXT", mark + "PLAIN\r\n");
  run_.settings.inputSpec = "@" + Input("LIST.LST", mark + one + "\r\n" + two + "\r\n");
  run_.settings.tagline = "@" + Input("TAG.TXT", mark + "BYE\r\n");
  ASSERT_EQ(Import(), kReturned);
  std::vector<StoredMessage> added = NewMessages();
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].text, "Caf\x82"s + kSep + "BYE" + kSep);
  EXPECT_EQ(added[1].text, "PLAIN"s + kSep + "BYE" + kSep);
  EXPECT_FALSE(run_.state.errorsLogged);
  EXPECT_FALSE(HostFileExists(dir_.Join("quillpcb.log")));

  // A text of nothing but the mark is an empty file.
  const std::string base = ReadHostFile(bbs_->MessageBaseFile(0));
  const std::string index = ReadHostFile(bbs_->MessageIndexFile(0));
  run_.settings.tagline.clear();
  ImportFile("MARK.TXT", mark);
  ASSERT_EQ(Import(), kReturned);
  EXPECT_EQ(ReadHostFile(bbs_->MessageBaseFile(0)), base);
  EXPECT_EQ(ReadHostFile(bbs_->MessageIndexFile(0)), index);
  EXPECT_NE(Log().find("Text file " + run_.settings.inputSpec +
                       " is zero lenght or it does not exists.\r\n"),
            std::string::npos);
}

TEST_F(ImportDriverTest, TaglineFromTheCommandLineOrATagFile) {
  struct Case {
    std::string tagFile;  // content, or "" for the quoted tagline
    std::string tail;
    std::string quoted = "THANKS";
  };
  // A tag file's lines end as a text file's do, the last one too.
  const std::string lines = "FIRST"s + kSep + "SECOND" + kSep + "LAST" + kSep;
  const Case cases[] = {
      {"", "----"s + kSep + "THANKS" + kSep},
      {"", "----"s + kSep + "? THANKS" + kSep, kSep + " THANKS"s},  // pi typed there
      {"FIRST\r\nSECOND\r\nLAST", lines},
      {"FIRST\nSECOND\nLAST\n", lines},
      {"FIRST\rSECOND\rLAST\r", lines},
      {"FIRST\r\nSECOND\nLAST\r", lines},
      {"CAF\xC3\x89 \xE2\x82\xAC 5\n", "CAF\x90 ? 5"s + kSep},  // UTF-8
      {"CAF\x90 \xEE 5\n", "CAF\x90 \xEE 5"s + kSep},           // code page 437
  };
  ImportFile("A.TXT", "A\r\n");
  for (const Case& c : cases) {
    run_.settings.tagline =
        c.tagFile.empty() ? "\"" + c.quoted + "\"" : "@" + Input("TAG.TXT", c.tagFile);
    ASSERT_EQ(Import(), kReturned);
    EXPECT_EQ(Messages(0).back().text, "A"s + kSep + c.tail) << c.tagFile;
  }
  // One line for the euro sign, which code page 437 lacks.
  const std::string log = Log();
  const std::string replaced = "File " + dir_.Join("IN/TAG.TXT") + " is UTF-8 text: 1 character(s)";
  EXPECT_NE(log.find(replaced), std::string::npos) << log;
  EXPECT_EQ(log.find(replaced), log.rfind(replaced)) << log;
}

// The tagline counts against the line limit: on a board of 60 lines, a tag
// file of 70 lines (or of 58, which leaves no room for "(continued)" and a
// line of text) is refused before anything is written; one of 57 gives parts
// of at most 60 lines, tagline included.
TEST_F(ImportDriverTest, TaglineCountsAgainstTheLineLimit) {
  BbsSpec spec = StandardBbs();
  spec.maxMessageLines = 60;
  Build(spec);
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "LINE " + std::to_string(i) + "\r\n";
  ImportFile("LONG.TXT", text);
  auto tag_of = [](int lines) {
    std::string tag;
    for (int i = 1; i <= lines; ++i) tag += "TAG\r\n";
    return tag;
  };
  const std::map<std::string, std::string> before = testing::TreeBytes(dir_.Join("BBS"));
  for (const int lines : {70, 58}) {
    run_.settings.tagline = "@" + Input("TAG.TXT", tag_of(lines));
    test_.screen.Clear();
    EXPECT_EQ(Import(), kExitFatalMessage) << lines;
    EXPECT_TRUE(ScreenShows("TAGLINE OF " + std::to_string(lines) +
                            " LINES LEAVES NO ROOM IN A MESSAGE OF 60 LINES!"))
        << lines;
    EXPECT_EQ(testing::TreeBytes(dir_.Join("BBS")), before) << lines;
    EXPECT_FALSE(HostFileExists(dir_.Join("quillpcb.log")));
  }

  run_.settings.tagline = "@" + Input("TAG.TXT", tag_of(57));
  ASSERT_EQ(Import(), kReturned);
  std::vector<StoredMessage> parts = NewMessages();
  // Three lines of text in the first part, one in each continuation.
  ASSERT_EQ(parts.size(), 98u);
  std::string rejoined;
  for (const StoredMessage& part : parts) {
    EXPECT_LE(std::count(part.text.begin(), part.text.end(), kSep), 60);
    const size_t start = part.text.starts_with("(continued)") ? 13 : 0;
    rejoined += part.text.substr(start, part.text.size() - start - 57 * 4);
  }
  std::string stored = text;
  std::erase(stored, '\n');
  std::replace(stored.begin(), stored.end(), '\r', kSep);
  EXPECT_EQ(rejoined, stored);
}

// A "foreign" board (PCBOARD.DAT line 208) ends message lines with CR: the
// text's lines, the tag file's and the extended headers end with CR, and
// 0xE3 is a letter in them.
TEST_F(ImportDriverTest, ForeignBoardEndsLinesWithCarriageReturn) {
  BbsSpec spec = StandardBbs();
  spec.foreignBoard = true;
  Build(spec);
  ImportFile("A.TXT", "ONE\r\nT\xE3O\n");
  run_.settings.tagline = "@" + Input("TAG.TXT", "TAG \xE3\r\nEND");
  run_.settings.subject = "A SUBJECT OF MORE THAN TWENTY-FIVE";
  ASSERT_EQ(Import(), kReturned);
  ASSERT_EQ(NewMessages().size(), 1u);
  EXPECT_EQ(NewMessages()[0].text, "ONE\rT\xE3O\rTAG \xE3\rEND\r");
  ASSERT_EQ(NewMessages()[0].extendedHeaders.size(), 1u);
  EXPECT_EQ(NewMessages()[0].extendedHeaders[0].separator, '\r');
}

TEST_F(ImportDriverTest, TagFileProblemsAreRefused) {
  ImportFile("A.TXT", "A\r\n");
  run_.settings.tagline = "@" + dir_.Join("IN/NOTAG.TXT");
  EXPECT_EQ(Import(), kExitFatalMessage);
  EXPECT_TRUE(
      ScreenShows("CANNOT LOCATE TAG FILE '" + dir_.Join("IN/NOTAG.TXT") + "'OR FILE EMPTY!"));
  run_.settings.tagline = "@" + Input("HUGE.TAG", std::string(33000, 'T'));
  EXPECT_EQ(Import(), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows("TAGLINE TOO LONG FOR A MESSAGE!"));
  EXPECT_EQ(Messages(0).size(), 2u);
}

TEST_F(ImportDriverTest, AttachedFileIsCopiedForEveryPart) {
  std::string text;
  for (int i = 1; i <= 150; ++i) text += "LINE\r\n";
  ImportFile("A.TXT", text);
  run_.settings.attachFile = Input("Report.zip", std::string(980, 'z'));
  const std::string attachDir = dir_.Join("BBS/PCB/ATTACH/");
  WriteHostFile(attachDir + "REPORT.000", "taken");
  ASSERT_EQ(Import(), kReturned);
  std::vector<StoredMessage> parts = NewMessages();
  ASSERT_EQ(parts.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(parts[i].extendedHeaders.size(), 1u);
    EXPECT_EQ(parts[i].extendedHeaders[0].function.Raw(), "ATTACH ");
    EXPECT_EQ(Trimmed(parts[i].extendedHeaders[0].description.Raw()),
              "REPORT.ZIP (980) REPORT.00" + std::to_string(i + 1));
    EXPECT_EQ(parts[i].header.extendedFlags, kExtendedFlagAttach);
    EXPECT_EQ(ReadHostFile(attachDir + "REPORT.00" + std::to_string(i + 1)), std::string(980, 'z'));
  }
  EXPECT_EQ(ReadHostFile(attachDir + "REPORT.000"), "taken");
}

TEST_F(ImportDriverTest, AttachmentProblemsAreRefusedBeforeAnythingIsWritten) {
  ImportFile("A.TXT", "A\r\n");
  const std::string base = ReadHostFile(bbs_->MessageBaseFile(0));
  run_.settings.attachFile = dir_.Join("IN/NONE.ZIP");
  EXPECT_EQ(Import(), kExitFatalMessage);
  EXPECT_TRUE(
      ScreenShows("CANNOT LOCATE ATTACHED FILE OR FILE EMPTY (" + dir_.Join("IN/NONE.ZIP") + ")!"));
  run_.settings.attachFile = Input("FULL.ZIP", "z");
  for (int n = 0; n < 1000; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "FULL.%03d", n);
    WriteHostFile(dir_.Join("BBS/PCB/ATTACH/") + name, "x");
  }
  EXPECT_EQ(Import(), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows("ALL NAMES FULL.000 TO FULL.999 ARE TAKEN ("));
  run_.settings.conferenceSpec = "2";
  EXPECT_EQ(Import(), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows("ATTACHED FILES ARE NOT ALLOWED IN THIS CONFERENCE!"));
  EXPECT_EQ(ReadHostFile(bbs_->MessageBaseFile(0)), base);
}

TEST_F(ImportDriverTest, FileDateWithOptionD) {
  ImportFile("OLD.TXT", "A\r\n");
  std::tm local{};
  local.tm_year = 97;
  local.tm_mon = 0;
  local.tm_mday = 15;
  local.tm_hour = 15;
  local.tm_min = 45;
  local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, run_.settings.inputSpec.c_str(), times, 0), 0);
  run_.settings.useFileDate = true;
  ASSERT_EQ(Import(), kReturned);
  StoredMessage last = Messages(0).back();
  EXPECT_EQ(last.header.date.Raw(), "01-15-97");
  EXPECT_EQ(last.header.time.Raw(), "15:45");
  EXPECT_EQ(ReadIndex(bbs_->MessageIndexFile(0)).back().dateDay, 35444);
}

TEST_F(ImportDriverTest, ConferenceSettingsReadOnlyEchoAndUndefined) {
  ImportFile("A.TXT", "A\r\n");
  run_.settings.conferenceSpec = "4";
  EXPECT_EQ(Import(), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows("CONFERENCE IS READ-ONLY!"));

  run_.settings.conferenceSpec = "5";
  ASSERT_EQ(Import(), kReturned);
  EXPECT_EQ(Messages(5).back().header.echoFlag, 'E');
  run_.settings.conferenceSpec = "0";
  run_.settings.echo = true;
  ASSERT_EQ(Import(), kReturned);
  EXPECT_EQ(Messages(0).back().header.echoFlag, 'E');

  run_.settings.conferenceSpec = "6";
  test_.screen.Clear();
  EXPECT_EQ(Import(), kReturned);
  EXPECT_NE(Log().find("Conference number 6 is not defined yet.\r\n"), std::string::npos);
  EXPECT_FALSE(ScreenShows("Done!"));
}

// A main conference file of 100-byte records, as its header says: the last
// conference is found where its record stands.
TEST_F(ImportDriverTest, ConferenceFileWithShorterRecords) {
  const std::string main = ReadHostFile(bbs_->MainConferenceFile());
  std::string shorter = "\x64\x00"s;
  for (size_t at = 2; at + 548 <= main.size(); at += 548) shorter += main.substr(at, 100);
  WriteHostFile(bbs_->MainConferenceFile(), shorter);
  run_.settings.conferenceSpec = "9";
  ImportFile("A.TXT", "A\r\n");
  ASSERT_EQ(Import(), kReturned);
  EXPECT_EQ(Messages(9).back().text, "A"s + kSep);
  run_.settings.conferenceSpec = "10";
  EXPECT_EQ(Import(), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows("INVALID CONFERENCE NUMBER!"));
}

TEST_F(ImportDriverTest, FullIndexIsRefused) {
  ImportFile("A.TXT", "A\r\n");
  testing::TruncateFile(bbs_->MessageIndexFile(0), 32767 * 64);
  EXPECT_EQ(Import(), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows("MESSAGE INDEX IS FULL ("));
}

// A lock that outlasts the wait ends the import, and the log tells how a
// lock left by a stopped writer is cleared.
TEST_F(ImportDriverTest, LockThatStaysIsLoggedWithTheWayToClearIt) {
  ImportFile("A.TXT", "A\r\n");
  testing::OverwriteBytes(bbs_->MessageBaseFile(0), 16, "LOCKED");
  const std::string base = ReadHostFile(bbs_->MessageBaseFile(0));
  EXPECT_EQ(Import(), kReturned);
  EXPECT_TRUE(run_.state.errorsLogged);
  EXPECT_EQ(ReadHostFile(bbs_->MessageBaseFile(0)), base);
  EXPECT_NE(Log().find("Message base " + bbs_->MessageBaseBbsPath(0) +
                       " stayed locked by another program for 30 seconds; import ended at " +
                       dir_.Join("IN/A.TXT") +
                       ". If no program is writing it, quillpcb-check --repair clears a stale "
                       "lock.\r\n"),
            std::string::npos)
      << Log();
}

// While the import waits for another writer's lock, the status line says
// which conference's lock; the note goes once the lock is taken.
TEST_F(ImportDriverTest, WaitingForTheLockIsShownOnTheStatusLine) {
  ImportFile("A.TXT", "A\r\n");
  testing::OverwriteBytes(bbs_->MessageBaseFile(0), 16, "LOCKED");
  std::vector<std::string> rows;
  test_.clock.on_sleep = [&] {
    rows.push_back(test_.screen.RowText(run_.progress.statusRow));
    if (rows.size() == 3) testing::OverwriteBytes(bbs_->MessageBaseFile(0), 16, "      ");
  };
  ASSERT_EQ(Import(), kReturned);
  ASSERT_EQ(rows.size(), 3u);
  for (const std::string& row : rows) {
    EXPECT_EQ(row.substr(38), "  waiting for the lock of conference 0    ");
  }
  const std::string done = test_.screen.RowText(run_.progress.statusRow);
  EXPECT_EQ(done.substr(0, 5), "Done!");
  EXPECT_EQ(done.substr(38), std::string(42, ' '));
  EXPECT_EQ(NewMessages().size(), 1u);
}

TEST_F(ImportDriverTest, FailedWriteIsLoggedWithTheBaseAndEndsTheImport) {
  run_.settings.inputSpec = "@" + Input("LIST.LST", Input("ONE.TXT", "1\r\n") + "\r\n" +
                                                        Input("TWO.TXT", "2\r\n") + "\r\n");
  FaultInjectionFileSystem faulty(test_.direct_files);
  Host failing = HostWith({.files = &faulty});
  quill::Run& run = RunOn(failing);
  // The message of the second file: the first file's part took the
  // append's four writes.
  faulty.FailNth(FileOperation::kWrite, 4 + 3, FailureKind::kNoSpace);
  EXPECT_TRUE(ImportMessages(run).ok());
  std::vector<StoredMessage> added = NewMessages();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].text, "1"s + kSep);
  EXPECT_TRUE(run.state.errorsLogged);
  const std::string log = Log();
  EXPECT_NE(log.find("Message base " + bbs_->MessageBaseBbsPath(0) +
                     " could not be written while importing " + dir_.Join("IN/TWO.TXT")),
            std::string::npos)
      << log;
  EXPECT_TRUE(test_.screen.RowText(run.progress.statusRow)
                  .starts_with("Stopped!  Processed:  1 Conference(s) - 1 Message(s)"));
  EXPECT_FALSE(HostFileExists(dir_.Join("temp.fgo")));
}

// The parts are not forced to the disk one by one: the base and its index
// are forced once, when the import ends; a failure of that is logged and the
// messages stay.
TEST_F(ImportDriverTest, BaseAndIndexAreForcedToTheDiskOnceAtTheEnd) {
  run_.settings.inputSpec = "@" + Input("LIST.LST", Input("ONE.TXT", "1\r\n") + "\r\n" +
                                                        Input("TWO.TXT", "2\r\n") + "\r\n");
  size_t imported = 0;
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "failing" : "counting");
    FaultInjectionFileSystem faulty(test_.direct_files);
    if (failing) faulty.FailNth(FileOperation::kSync, 2, FailureKind::kIo);
    Host counted = HostWith({.files = &faulty});
    quill::Run& run = RunOn(counted);
    EXPECT_TRUE(ImportMessages(run).ok());
    EXPECT_EQ(faulty.Count(FileOperation::kSync), 2);
    imported += 2;
    EXPECT_EQ(NewMessages().size(), imported);
    EXPECT_EQ(run.state.errorsLogged, failing);
    EXPECT_EQ(Log().find("Message base " + bbs_->MessageBaseBbsPath(0) +
                         " and its index could not be forced to the disk (" +
                         HostForm(bbs_->MessageBaseBbsPath(0)) + ".idx" +
                         ": Input/output error); the messages of this "
                         "import may not survive a power failure.\r\n") != std::string::npos,
              failing)
        << Log();
    EXPECT_TRUE(test_.screen.RowText(run.progress.statusRow).starts_with("Done!"));
  }
}

// Signals that arrive once the run has asked `quiet` times.
class LateSignals : public Signals {
 public:
  int quiet = 0;
  int asked = 0;
  bool InterruptRequested() override { return ++asked > quiet; }
};

TEST_F(ImportDriverTest, SignalBetweenPartsEndsTheRunWithWholeParts) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "LINE\r\n";
  ImportFile("LONG.TXT", text);
  LateSignals signals;
  signals.quiet = 1;  // the first part is written, the second is not begun
  Host signalled = HostWith({.signals = &signals});
  quill::Run& run = RunOn(signalled);
  int status = kReturned;
  try {
    EXPECT_TRUE(ImportMessages(run).ok());
  } catch (const RunEnded& ended) {
    status = ended.status;
  }
  EXPECT_EQ(status, kExitAborted);
  EXPECT_EQ(NewMessages().size(), 1u);
  EXPECT_EQ(ReadIndex(bbs_->MessageIndexFile(0)).size(), 3u);
  EXPECT_TRUE(test_.screen.RowText(run.progress.statusRow)
                  .starts_with("Aborted!  Processed:  1 Conference(s) - 1 Message(s)"));
  EXPECT_FALSE(HostFileExists(dir_.Join("temp.fgo")));
}

// A console that keeps, after each write, the first 42 columns of the row
// written on.
class RowRecordingScreen : public ScreenDouble {
 public:
  std::vector<std::string> rows;
  void Write(std::string_view text) override {
    const int row = CursorRow();
    ScreenDouble::Write(text);
    rows.push_back(RowText(row).substr(0, 42));
  }
  void WriteLine(std::string_view text) override {
    const int row = CursorRow();
    ScreenDouble::WriteLine(text);
    rows.push_back(RowText(row).substr(0, 42));
  }
};

TEST_F(ImportDriverTest, ProgressBarCountsTheFilesOfTheList) {
  std::string list;
  for (const char* name : {"ONE.TXT", "TWO.TXT", "THREE.TXT"}) {
    list += Input(name, "x\r\n") + "\r\n";
  }
  run_.settings.inputSpec = "@" + Input("LIST.LST", list);
  RowRecordingScreen screen;
  Host recorded = HostWith({.console = &screen});
  quill::Run& run = RunOn(recorded);
  EXPECT_TRUE(ImportMessages(run).ok());
  // The status line, the bar after each file (33, 67 and 100 percent), "Done!".
  const std::string frame = "Working... \xB4";
  const std::string end = "\xC3    ";
  const std::vector<std::string> expected = {
      frame + std::string(25, ' ') + end,
      frame + std::string(8, '\xDB') + "\xB0" + std::string(16, ' ') + end,
      frame + std::string(16, '\xDB') + "\xB2" + std::string(8, ' ') + end,
      frame + std::string(25, '\xDB') + end, "Done!" + std::string(37, ' ')};
  auto seen = screen.rows.begin();
  for (const std::string& row : expected) {
    seen = std::find(seen, screen.rows.end(), row);
    ASSERT_NE(seen, screen.rows.end()) << row;
  }
}

// Two copies of the program import into the same conference at once, from
// the same current directory: both sets arrive whole, numbered one after
// another, with an index that matches the base.
TEST_F(ImportDriverTest, TwoProcessesImportingAtOnce) {
  constexpr int kFilesEach = 30;
  std::string lines;
  for (int i = 1; i <= 150; ++i) lines += "LINE " + std::to_string(i) + "\r\n";
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    std::string list;
    for (int f = 0; f < kFilesEach; ++f) {
      const std::string name = "P" + std::to_string(p) + "F" + std::to_string(f) + ".TXT";
      // Every third file is split into two parts.
      list += Input(name, f % 3 == 0 ? name + "\r\n" + lines : name + "\r\n") + "\r\n";
    }
    const std::string listPath = Input("LIST" + std::to_string(p) + ".LST", list);
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      char go;
      (void)!read(start[0], &go, 1);
      SystemClock clock;
      Host real = HostWith({.clock = &clock});
      quill::Run& run = RunOn(real);
      run.settings.inputSpec = "@" + listPath;
      const bool refused = !ImportMessages(run).ok();
      _exit(refused || run.state.errorsLogged ? 1 : 0);
    }
  }
  // Both start together.
  ASSERT_EQ(write(start[1], "GO", 2), 2);
  close(start[0]);
  close(start[1]);
  for (pid_t child : children) {
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<StoredMessage> added = NewMessages();
  std::vector<IndexRecord> index = ReadIndex(bbs_->MessageIndexFile(0));
  ASSERT_EQ(added.size(), 2u * (kFilesEach + kFilesEach / 3));
  ASSERT_EQ(index.size(), 2 + added.size());
  std::map<std::string, int32_t> firstParts;
  std::map<std::string, std::string> texts;
  for (size_t i = 0; i < added.size(); ++i) {
    const StoredMessage& message = added[i];
    const int32_t number = MbfNumber(message.header.messageNumber);
    EXPECT_EQ(number, static_cast<int32_t>(3 + i));
    EXPECT_EQ(index[2 + i].messageNumber, number);
    EXPECT_EQ(index[2 + i].headerOffset, message.position);
    std::string subject = Trimmed(message.header.subject.Raw());
    std::string file = subject.substr(6, subject.find(' ', 6) - 6);
    if (subject.ends_with(" / 1") || subject.find(" / ") == std::string::npos) {
      firstParts[file] = number;
    } else {
      EXPECT_EQ(MbfNumber(message.header.referenceNumber), firstParts[file]) << file;
    }
    texts[file] += message.text;
  }
  ASSERT_EQ(texts.size(), 2u * kFilesEach);
  for (const auto& [file, text] : texts) EXPECT_TRUE(text.starts_with(file + kSep)) << file;
  const std::string base = ReadHostFile(bbs_->MessageBaseFile(0));
  EXPECT_EQ(base.substr(0, 4),
            std::string(reinterpret_cast<const char*>(
                            EncodeMbfInteger(static_cast<int32_t>(2 + added.size()))->data()),
                        4));
  EXPECT_EQ(base.substr(16, 6), "      ");  // the lock field as it was: blank
}

}  // namespace
}  // namespace quill
