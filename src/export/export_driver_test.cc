#include "export/export_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bbs/conference.h"
#include "bbs/reading_state.h"
#include "bbs/users.h"
#include "platform/ascii_case.h"
#include "platform/file_system_wrapper.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/fault_file_system.h"
#include "support/file_edit.h"
#include "support/test_host.h"

namespace quill {
namespace {

Status NoImport(Run&) { return Status(); }
constexpr ModeDrivers kDrivers = {NoImport, ExportMessages};

const std::string kDoubleLine(79, '\xCD');

// A message of one line of text, `text`.
MessageSpec Message(const std::string& text, const std::string& from = "SYSOP",
                    const std::string& to = "ALL") {
  MessageSpec message;
  message.lines = {text};
  message.fromName = from;
  message.toName = to;
  return message;
}

// The text lines of a message of the one line `text`: the line and the blank
// padding of its last block (the text and its separator fill the block from
// the front).
std::string TextLines(const std::string& text) {
  size_t padding = (128 - (text.size() + 1) % 128) % 128;
  return text + "\r\n" + std::string(padding, ' ') + "\r\n";
}

// What -NOH writes for a message of the one line `text`: its text lines, the
// double line and the blank line.
std::string NoHeader(const std::string& text) { return TextLines(text) + kDoubleLine + "\r\n\r\n"; }

std::string NoHeaders(const std::vector<std::string>& texts) {
  std::string output;
  for (const std::string& text : texts) output += NoHeader(text);
  return output;
}

// A conference whose messages are numbered from `low` and carry the texts
// "<name> <number>".
ConferenceSpec Conference(const std::string& name, int count, int32_t low = 1) {
  ConferenceSpec conference;
  conference.name = name;
  conference.lowMessageNumber = low;
  for (int i = 0; i < count; ++i) {
    conference.messages.push_back(Message(name + " " + std::to_string(low + i)));
  }
  return conference;
}

// `text` padded with blanks to `width`.
std::string Fit(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}
std::string Padded80(const std::string& text) { return Fit(text, 80); }

// Header box lines, each followed by CR LF.
std::string Top() { return "\xD5" + std::string(77, '\xCD') + "\xB8\r\n"; }
std::string Bottom() { return "\xC0" + std::string(77, '\xC4') + "\xD9\r\n"; }
std::string Side(const std::string& text) { return "\xB3" + Fit(text, 77) + "\xB3\r\n"; }

// The short header box of `message`, number `number` of `high`, in the
// conference shown as `conference`.
std::string ShortBox(const MessageSpec& message, int32_t number, int32_t high,
                     const std::string& conference) {
  return Top() +
         Side(Fit("Date: " + message.date + " (" + message.time + ")", 36) + "Number: " +
              std::to_string(number) + " of " + std::to_string(high) + " (Refer# NONE)") +
         Side("  To: " + Fit(message.toName, 25)) + Side("From: " + Fit(message.fromName, 25)) +
         Side("Subj: " + Fit(message.subject, 25)) + Side("Conf: " + conference) + Bottom();
}

class ExportTest : public ::testing::Test {
 protected:
  ExportTest() : cwd_(dir_.path()) {}

  void Build(const BbsSpec& spec) {
    bbs_ = std::make_unique<BbsTree>(spec);
    for (const auto& [name, value] : bbs_->environment()) test_.environment.variables[name] = value;
  }
  // Runs "QUILLPCB O <options> <output file>".
  int Export(const std::string& options) {
    return RunMain(test_.host, "O " + options + " " + OutputName(), kDrivers);
  }
  // The output file, named relative to the current directory (a hyphen in
  // a temporary directory's name would split the token).
  std::string OutputName() const { return "out.txt"; }
  std::string OutputPath() const { return dir_.Join(OutputName()); }
  std::string Output() const { return ReadHostFile(OutputPath()); }
  std::string Log() const { return ReadHostFile(dir_.Join("quillpcb.log")); }
  // The log of a run whose only item errors are `lines`.
  std::string LogOf(const std::string& options, const std::vector<std::string>& lines) const {
    std::string log =
        kDoubleLine + "\r\n" + "Errors encountered at QUILLPCB session 12-12-2026 at 18:30:05\r\n" +
        "Syntax used: QUILLPCB " + UpperAscii("O " + options + " " + OutputName()) + "\r\n\r\n";
    for (const std::string& line : lines) log += line + "\r\n";
    return log + kDoubleLine + "\r\n";
  }
  int32_t Pointer(int16_t user, int32_t conference) {
    BbsConfig config = bbs_->config();
    return ReadLastRead(test_.host.files, config, user, CountConferences(test_.host.files, config),
                        conference);
  }
  // No file under the names the export's lists once had on disk: the lists
  // are the run's own, in memory.
  bool TemporaryFilesGone() const {
    return !HostFileExists(bbs_->WorkDir() + "/confffff.tmp") &&
           !HostFileExists(bbs_->WorkDir() + "/messssss.tmp");
  }
  std::string StatusRow() const { return test_.screen.RowText(1); }
  bool ScreenShows(const std::string& text) const {
    for (int row = 1; row <= ScreenDouble::kRows; ++row) {
      if (test_.screen.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  TempDir dir_;
  testing::CurrentDirectoryScope cwd_;
  testing::TestHost test_;
  std::unique_ptr<BbsTree> bbs_;
};

TEST_F(ExportTest, WithoutSelectionsEveryMessageOfEveryConferenceLowestFirst) {
  Build({.conferences = {Conference("MAIN", 2), Conference("SUPPORT", 1, 7)},
         .users = {{.name = "THE SYSOP"}}});
  EXPECT_EQ(Export("-NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeaders({"MAIN 1", "MAIN 2", "SUPPORT 7"}));
  EXPECT_EQ(StatusRow(), Padded80("Done!  Processed:  2 Conference(s) - 3 Message(s)"));
  EXPECT_FALSE(HostFileExists(dir_.Join("quillpcb.log")));
  EXPECT_TRUE(TemporaryFilesGone());
}

TEST_F(ExportTest, ShortHeaderBoxEndToEnd) {
  MessageSpec message = Message("HELLO THERE", "JOHN DOE", "MARY");
  message.subject = "GREETINGS";
  message.date = "03-15-96";
  message.time = "14:05";
  ConferenceSpec conference = Conference("MAIN", 0);
  conference.messages = {message};
  Build({.conferences = {conference}, .users = {{.name = "THE SYSOP"}}});
  EXPECT_EQ(Export(""), kExitCompleted);
  std::string expected = Top() +
                         Side(Fit("Date: 03-15-96 (14:05)", 36) + "Number: 1 of 1 (Refer# NONE)") +
                         Side("  To: " + Fit("MARY", 25)) + Side("From: " + Fit("JOHN DOE", 25)) +
                         Side("Subj: " + Fit("GREETINGS", 25)) + Side("Conf: MAIN (0)") + Bottom() +
                         "HELLO THERE\r\n" + std::string(116, ' ') + "\r\n\r\n";
  EXPECT_EQ(Output(), expected);
}

TEST_F(ExportTest, LongHeaderBoxEndToEnd) {
  MessageSpec message = Message("TEXT");
  message.status = '~';
  message.echo = true;
  message.referenceNumber = 1000000;
  message.date = "03-15-96";
  message.time = "14:05";
  std::string subject60 = "A SUBJECT OF SIXTY CHARACTERS, WHICH FILLS THE EXTENDED FIEL";
  message.extendedHeaders = {{"SUBJECT", subject60}};
  ConferenceSpec conference = Conference("MAIN", 0, 1234567);
  conference.messages = {message};
  Build({.conferences = {conference}, .users = {{.name = "THE SYSOP"}}});
  // A receiver-only message: the sysop's export of the board keeps it with
  // --private.
  EXPECT_EQ(Export("-LONG --private"), kExitCompleted);
  // Body: the extended header (72 bytes), "TEXT" and its separator, and 51
  // blanks of padding.
  // The number line is 43 characters: from column 38 it covers the right
  // frame and loses its closing parenthesis.
  std::string expected = Top() + "\xB3" + Fit("Date: 03-15-96 (14:05)", 36) +
                         "Number: 1234567 of 1234567 (Refer# 1000000\r\n" +
                         Side("  To: " + Fit("ALL", 25)) + Side("From: " + Fit("SYSOP", 25)) +
                         Side("Subj: " + subject60) +
                         Side(Fit("Read: N/A", 36) + "Status: RECIEVER ONLY (Echo)") +
                         Side(Fit("Conf: MAIN (0)", 33) + "Read type: QUILLPCB ") + Bottom() +
                         "TEXT\r\n" + std::string(51, ' ') + "\r\n\r\n";
  EXPECT_EQ(Output(), expected);
}

TEST_F(ExportTest, NewMessagesStartAfterTheUsersPointer) {
  struct Case {
    int32_t pointer;
    const char* options;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {1, "-MS", {"MAIN 2", "MAIN 3"}},
      {1, "-MS -L", {"MAIN 3", "MAIN 2"}},
      {3, "-MS", {}},  // the pointer at the high message number
      {3, "-MS -L", {}},
  };
  for (const Case& c : cases) {
    Build({.conferences = {Conference("MAIN", 3)},
           .users = {{.name = "THE SYSOP"},
                     {.name = "JOHN DOE", .flagSet5 = {0}, .lastRead = {{0, c.pointer}}}}});
    EXPECT_EQ(Export(std::string(c.options) + " -NOH -U\"JOHN DOE\""), kExitCompleted);
    EXPECT_EQ(Output(), NoHeaders(c.texts)) << c.options << " pointer " << c.pointer;
  }
}

TEST_F(ExportTest, LastNMessages) {
  struct Case {
    const char* options;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"-ML2", {"MAIN 4", "MAIN 5"}},
      {"-ML2 -L", {"MAIN 5", "MAIN 4"}},
      {"-ML0", {}},
      {"-ML-5", {}},
      {"-ML9", {"MAIN 3", "MAIN 4", "MAIN 5"}},  // more than the base holds above low 3
  };
  for (const Case& c : cases) {
    Build({.conferences = {Conference("MAIN", 3, 3)}, .users = {{.name = "THE SYSOP"}}});
    EXPECT_EQ(Export(std::string(c.options) + " -NOH"), kExitCompleted) << c.options;
    EXPECT_EQ(Output(), NoHeaders(c.texts)) << c.options;
  }
}

TEST_F(ExportTest, RefusedMessageSelectionsEndOnTheHelpScreen) {
  Build({.conferences = {Conference("MAIN", 3)}, .users = {{.name = "THE SYSOP"}}});
  WriteHostFile(OutputPath(), "KEPT\r\n");
  struct Case {
    const char* option;
    const char* message;
  };
  const Case cases[] = {
      {"-ML", "INVALID MESSAGE PARAMETER L!"},  {"-ML05", "INVALID MESSAGE PARAMETER L!"},
      {"-MLX", "INVALID MESSAGE PARAMETER L!"}, {"-MN1231", "INVALID MESSAGE PARAMETER N!"},
      {"-MX", "INVALID MESSAGE PARAMETER!"},
  };
  for (const Case& c : cases) {
    test_.screen.Clear();
    EXPECT_EQ(Export(c.option), kExitFatalMessage) << c.option;
    EXPECT_TRUE(ScreenShows(c.message)) << c.option;
    EXPECT_EQ(Output(), "KEPT\r\n") << c.option;  // refused before the output file is opened
    EXPECT_TRUE(TemporaryFilesGone()) << c.option;
  }
}

TEST_F(ExportTest, UnknownUserEndsOnTheHelpScreen) {
  Build({.conferences = {Conference("MAIN", 1)}, .users = {{.name = "THE SYSOP"}}});
  EXPECT_EQ(Export("-U\"NOBODY\""), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows("'NOBODY' IS INVALID USER NAME!"));
  EXPECT_EQ(Export("-U\"ALL\""), kExitFatalMessage);
  EXPECT_TRUE(ScreenShows("'ALL' IS INVALID USER NAME!"));
}

TEST_F(ExportTest, MessagesSinceADate) {
  ConferenceSpec conference = Conference("MAIN", 0);
  const char* dates[] = {"01-10-95", "01-31-95", "01-20-95", "02-01-95", "12-31-94"};
  for (int i = 0; i < 5; ++i) {
    MessageSpec message = Message("MAIN " + std::to_string(i + 1), "JOHN");
    message.date = dates[i];
    conference.messages.push_back(message);
  }
  Build({.conferences = {conference, Conference("OLD", 1)}, .users = {{.name = "THE SYSOP"}}});
  // From the first record dated on or after 31 January 1995 on; later
  // records dated earlier are passed over. OLD's message of 1997 is there too.
  EXPECT_EQ(Export("-MN013195 -NOH -C0"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeaders({"MAIN 2", "MAIN 4"}));
  // Reading backward with a name filter takes the same messages: a later
  // message dated before the date is passed over there too.
  EXPECT_EQ(Export("-MN013195 -L -F\"JOHN\" -NOH -C0"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeaders({"MAIN 4", "MAIN 2"}));
  // A conference without a message on or after the date is skipped.
  EXPECT_EQ(Export("-MN010198 -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), "");
}

TEST_F(ExportTest, ExplicitMessageList) {
  Build({.conferences = {Conference("MAIN", 8)}, .users = {{.name = "THE SYSOP"}}});
  // Each message at most once per conference; numbers without a message
  // are passed over.
  EXPECT_EQ(Export("-M5-7;1;1;0;99 -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeaders({"MAIN 5", "MAIN 6", "MAIN 7", "MAIN 1"}));
  EXPECT_EQ(Export("-M5-7;1;1 -L -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeaders({"MAIN 1", "MAIN 7", "MAIN 6", "MAIN 5"}));
  // A range far beyond the base names just the base's messages.
  EXPECT_EQ(Export("-M7-99999999;0-2 -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeaders({"MAIN 7", "MAIN 8", "MAIN 1", "MAIN 2"}));
  EXPECT_EQ(Export("-M1-99999999 -L -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeaders({"MAIN 8", "MAIN 7", "MAIN 6", "MAIN 5", "MAIN 4", "MAIN 3",
                                 "MAIN 2", "MAIN 1"}));
  EXPECT_TRUE(TemporaryFilesGone());
}

TEST_F(ExportTest, NumbersOutsideTheBaseArePassedOver) {
  Build({.conferences = {Conference("MAIN", 3, 10)},
         .users = {{.name = "THE SYSOP"},
                   {.name = "JOHN DOE", .flagSet5 = {0}, .lastRead = {{0, 2}}}}});
  EXPECT_EQ(Export("-MS -NOH -U\"JOHN DOE\""), kExitCompleted);  // pointer below low - 1
  EXPECT_EQ(Output(), NoHeaders({"MAIN 10", "MAIN 11", "MAIN 12"}));
  EXPECT_EQ(Export("-M1;9;11;13;2000000000 -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeaders({"MAIN 11"}));
  // An index shorter than the base's numbers: the numbers beyond it.
  testing::TruncateFile(bbs_->MessageIndexFile(0), 64 + 30);
  EXPECT_EQ(Export("-NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeaders({"MAIN 10"}));
}

TEST_F(ExportTest, ConferenceSelectionsAndScanFlags) {
  struct Case {
    const char* options;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"-CA -U\"JOHN DOE\"", {"C0 1", "C2 1"}},
      {"-C0;1 -U\"JOHN DOE\"", {"C0 1"}},  // conference 1 is not selected by JOHN DOE
      {"-CALL -U\"JOHN DOE\"", {"C0 1", "C2 1"}},
      {"-CA", {"C1 1"}},            // the sysop's own selection
      {"-C0;1", {"C0 1", "C1 1"}},  // the sysop is never restricted
      {"-CALL -U\"SYSOP\"", {"C0 1", "C1 1", "C2 1"}},
      {"-C2;0", {"C0 1", "C2 1"}},  // in ascending order
  };
  for (const Case& c : cases) {
    Build({.conferences = {Conference("C0", 1), Conference("C1", 1), Conference("C2", 1)},
           .users = {{.name = "THE SYSOP", .flagSet5 = {1}},
                     {.name = "JOHN DOE", .flagSet5 = {0, 2, 7}}}});
    EXPECT_EQ(Export(std::string(c.options) + " -NOH"), kExitCompleted) << c.options;
    EXPECT_EQ(Output(), NoHeaders(c.texts)) << c.options;
  }
}

TEST_F(ExportTest, UndefinedConferenceIsLoggedAndTheRunGoesOn) {
  Build({.conferences = {Conference("C0", 1), {}, Conference("C2", 1)},
         .users = {{.name = "THE SYSOP"}, {.name = "JOHN DOE", .flagSet5 = {2}}}});
  EXPECT_EQ(Export("-C0;1;2 -NOH"), kExitItemErrorsLogged);
  EXPECT_EQ(Output(), NoHeaders({"C0 1", "C2 1"}));
  EXPECT_EQ(Log(), LogOf("-C0;1;2 -NOH", {"Conference number 1 is not defined yet."}));
  // The closing line counts every conference of the list, skipped ones too.
  EXPECT_TRUE(ScreenShows(Padded80("Done!  Processed:  3 Conference(s) - 2 Message(s)")));
}

TEST_F(ExportTest, ClosingLineCountsSkippedConferences) {
  Build({.conferences = {Conference("C0", 2), Conference("C1", 1), Conference("EMPTY", 0)},
         .users = {{.name = "THE SYSOP"}, {.name = "JOHN DOE", .flagSet5 = {0, 2}}}});
  EXPECT_EQ(Export("-CALL -U\"JOHN DOE\""), kExitCompleted);
  EXPECT_EQ(StatusRow(), Padded80("Done!  Processed:  3 Conference(s) - 2 Message(s)"));
}

// Messages with names for the name filters; the texts are their numbers.
ConferenceSpec NamedConference() {
  ConferenceSpec conference = Conference("NAMES", 0);
  conference.messages = {
      Message("1", "JOHN DOE", "ALL"),   Message("2", "MARY JO", "ALL"),
      Message("3", "JOE", "JOHN SMITH"), Message("4", "JOHN", "MARY"),
      Message("5", "JOHN DOE", "MARY"),  Message("6", "SYSOP", "ALL"),
      Message("7", "THE SYSOP", "JOE"),  Message("8", "SMITH", "SMITH"),
  };
  return conference;
}

TEST_F(ExportTest, NameFilters) {
  struct Case {
    const char* options;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"-F\"JO\"", {"1", "3", "4", "5"}},  // not MARY JO
      {"-F\"JO\" -L", {"5", "4", "3", "1"}},
      {"-T\"JO\"", {"3", "7"}},
      // A name the field begins with, never one inside it (JOHN SMITH).
      {"-FT\"SMITH\"", {"8"}},
      {"-FT\"SMITH\" -L", {"8"}},
      {"-F\"JOHN\" -T\"MARY\"", {"4", "5"}},
      {"-F\"JOHN\" -T\"ALL\"", {"1"}},
      {"-F\"SYSOP\"", {"6", "7"}},
      {"-F\"THE SYSOP\"", {"6", "7"}},
      {"-FT\"JOE\"", {"3", "7"}},
      {"-T\"A NAME OF TWENTY-SIX CHARS\"", {}},
      {"-FT\"JOHN\" -M2-5", {"3", "4", "5"}},
  };
  for (const Case& c : cases) {
    Build({.conferences = {NamedConference()}, .users = {{.name = "THE SYSOP"}}});
    EXPECT_EQ(Export(std::string(c.options) + " -NOH"), kExitCompleted) << c.options;
    EXPECT_EQ(Output(), NoHeaders(c.texts)) << c.options;
  }
}

// A user's own name (the bare -F, -T, -FT) fills the name field whole; a
// name typed with the option is one the field begins with.
TEST_F(ExportTest, UsersOwnNameIsTheWholeName) {
  ConferenceSpec conference = Conference("NAMES", 0);
  conference.messages = {
      Message("1", "SYSOP", "JOHN DOE"),      Message("2", "SYSOP", "JOHN DOEBERMAN"),
      Message("3", "JOHN DOE", "ALL"),        Message("4", "JOHN DOEBERMAN", "ALL"),
      Message("5", "THE SYSOP", "john doe"),  Message("6", "SYSOPS", "ALL"),
  };
  struct Case {
    const char* options;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"-U\"JOHN DOE\" -T", {"1", "5"}},
      {"-U\"JOHN DOE\" -F", {"3"}},
      {"-U\"JOHN DOE\" -FT", {"1", "3", "5"}},
      {"-U\"JOHN DOE\" -FT -L", {"5", "3", "1"}},
      {"-U\"JOHN DOE\" -T -M1-6", {"1", "5"}},
      {"-T\"JOHN DOE\"", {"1", "2", "5"}},  // typed: begins with
      {"-F", {"1", "2", "5"}},              // the sysop: SYSOP or THE SYSOP, whole
      {"-F\"SYSOP\"", {"1", "2", "5", "6"}},
  };
  for (const Case& c : cases) {
    Build({.conferences = {conference},
           .users = {{.name = "THE SYSOP"}, {.name = "JOHN DOE", .flagSet5 = {0}}}});
    EXPECT_EQ(Export(std::string(c.options) + " -NOH"), kExitCompleted) << c.options;
    EXPECT_EQ(Output(), NoHeaders(c.texts)) << c.options;
  }
}

// The filters select the same messages whatever form the selection takes and
// in either direction (backward, in the reverse order).
TEST_F(ExportTest, FiltersSelectTheSameWhateverTheSelection) {
  ConferenceSpec conference = Conference("SAME", 0);
  const char* dates[] = {"01-10-95", "02-10-95", "01-05-95", "02-20-95", "03-01-95",
                         "01-01-95", "03-05-95", "03-06-95"};
  const std::pair<const char*, const char*> names[] = {
      {"JOHN DOE", "ALL"},   {"MARY JO", "JOHN"},   {"JOHN", "ALL"},  {"JOE", "JOHN SMITH"},
      {"JOHN DOE", "MARY"},  {"SMITH", "JOHNNY"},   {"JOHN", "ALL"},  {"ANN", "ALL"}};
  for (int i = 0; i < 8; ++i) {
    MessageSpec message = Message(std::to_string(i + 1) + " NEEDLE" + (i % 3 == 0 ? "" : " HAY"),
                                  names[i].first, names[i].second);
    message.date = dates[i];
    conference.messages.push_back(message);
  }
  // Every selection form names all eight messages: -MS from a pointer of 0,
  // -MN from the earliest date, -ML of more than there are.
  const char* selections[] = {"-MALL", "-M1-99999", "-M1-3;4-99", "-MS", "-MN010195", "-ML20"};
  const char* filters[] = {"-F\"JOHN\" -T\"ALL\"", "-FT\"JOHN\"", "-F\"JO\"", "-T\"JOHN\"",
                           "-FT\"SMITH\"", "-F\"JOHN\" -TS\"HAY\"", "-T"};
  for (const char* filter : filters) {
    std::vector<std::string> forward;
    for (const char* selection : selections) {
      for (const bool backward : {false, true}) {
        Build({.conferences = {conference},
               .users = {{.name = "THE SYSOP"},
                         {.name = "JOHN", .flagSet5 = {0}, .lastRead = {{0, 0}}}}});
        const std::string options = std::string(filter) + " " + selection +
                                    (backward ? " -L" : "") + " -U\"JOHN\" -NOH";
        EXPECT_EQ(Export(options), kExitCompleted) << options;
        std::string output = Output();
        std::vector<std::string> texts;
        for (size_t at = 0; at < output.size();) {
          const size_t end = output.find(' ', at);
          texts.push_back(output.substr(at, end - at));
          at = output.find(kDoubleLine, at) + kDoubleLine.size() + 4;
        }
        if (backward) std::reverse(texts.begin(), texts.end());
        if (forward.empty()) forward = texts;  // -MALL, read forward
        EXPECT_FALSE(texts.empty()) << options;
        EXPECT_EQ(texts, forward) << options;
      }
    }
  }
  // With a date the same holds: only the messages on or after it.
  for (const char* options : {"-F\"JOHN\" -MN020195", "-F\"JOHN\" -MN020195 -L"}) {
    Build({.conferences = {conference}, .users = {{.name = "THE SYSOP"}}});
    EXPECT_EQ(Export(std::string(options) + " -NOH"), kExitCompleted) << options;
    EXPECT_EQ(Output().substr(0, 2), std::string(options).ends_with("-L") ? "7 " : "5 ")
        << options;
    EXPECT_EQ(Output().find("3 NEEDLE"), std::string::npos) << options;
  }
}

TEST_F(ExportTest, TextFilter) {
  ConferenceSpec conference = Conference("TEXTS", 0);
  MessageSpec in_subject = Message("1");
  in_subject.subject = "say hello";
  MessageSpec in_text = Message("2 HeLLo");
  MessageSpec split = Message("HEL");
  split.lines.push_back("LO");
  conference.messages = {in_subject, in_text, split, Message("4")};
  Build({.conferences = {conference}, .users = {{.name = "THE SYSOP"}}});
  EXPECT_EQ(Export("-TS\"HELLO\""), kExitCompleted);
  EXPECT_EQ(Output(), ShortBox(in_subject, 1, 4, "TEXTS (0)") + TextLines("1") + "\r\n" +
                          ShortBox(in_text, 2, 4, "TEXTS (0)") + TextLines("2 HeLLo") + "\r\n");
  // Without a header box there is no subject line to search.
  EXPECT_EQ(Export("-TS\"HELLO\" -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeader("2 HeLLo"));
}

TEST_F(ExportTest, AppendOrReplaceTheOutputFile) {
  Build({.conferences = {Conference("MAIN", 1)}, .users = {{.name = "THE SYSOP"}}});
  WriteHostFile(OutputPath(), "OLD\r\n");
  EXPECT_EQ(Export("-A -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), "OLD\r\n" + NoHeader("MAIN 1"));
  EXPECT_EQ(Export("-NOH -M7"), kExitCompleted);  // nothing selected: the file becomes empty
  EXPECT_EQ(Output(), "");
  testing::RemoveFile(OutputPath());
  EXPECT_EQ(Export("-A -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeader("MAIN 1"));
}

TEST_F(ExportTest, PointerUpdates) {
  // Conference 0 numbers 141 to 150, conference 1 numbers 71 to 80; JOHN
  // DOE's pointers start at 5.
  struct Case {
    const char* options;
    int32_t pointer0;
    int32_t pointer1;
  };
  const Case cases[] = {
      {"-SET -M145;150;148", 150, 5},  // the highest written; nothing written in 1
      {"-SET -M73;76;75 -C1", 5, 76},
      {"-SET-5 -ML1", 150, 80},
      {"-SET100 -M1", 100, 80},  // written whether or not a message was written
      {"-SETL -M1", 150, 80},
      {"-SETL10 -M1", 141, 71},
      {"-SETL500 -M1", 0, 0},
      // Never above the highest message number: the next message stays new.
      {"-SETL0 -M1", 150, 80},
      {"-SETL-5 -M1", 150, 80},
      {"-SET99999 -M1", 150, 80},
      {"-SETX", 5, 5},
      {"-SET -MS -L", 150, 80},  // backward: still the highest written
  };
  for (const Case& c : cases) {
    Build({.conferences = {Conference("C0", 10, 141), Conference("C1", 10, 71)},
           .users = {{.name = "THE SYSOP"},
                     {.name = "JOHN DOE", .flagSet5 = {0, 1}, .lastRead = {{0, 5}, {1, 5}}}}});
    EXPECT_EQ(Export(std::string(c.options) + " -U\"JOHN DOE\""), kExitCompleted) << c.options;
    EXPECT_EQ(Pointer(2, 0), c.pointer0) << c.options;
    EXPECT_EQ(Pointer(2, 1), c.pointer1) << c.options;
  }
}

// Every open of a run fails once, in turn, as with no descriptor left or
// access refused: the run then refuses before it writes anything (exit
// status 2) or logs the failure with the system's error (exit status 1); it
// never ends as done with messages or a pointer missing, as it would if the
// failed open were taken for an empty or missing file.
TEST_F(ExportTest, FailedOpenIsNeverTakenForAnEmptyFile) {
  const BbsSpec spec = {
      .conferences = {Conference("C0", 3), Conference("C1", 2)},
      .users = {{.name = "THE SYSOP"},
                {.name = "JOHN DOE", .flagSet5 = {0, 1}, .lastRead = {{0, 0}, {1, 0}}}}};
  const std::string options = "O -MS -SET -NOH -U\"JOHN DOE\" " + OutputName();
  const std::string complete = NoHeaders({"C0 1", "C0 2", "C0 3", "C1 1", "C1 2"});
  Build(spec);
  FaultInjectionFileSystem counting(test_.direct_files);
  testing::TestHost counted(&counting);
  counted.environment.variables = test_.environment.variables;
  ASSERT_EQ(RunMain(counted.host, options, kDrivers), kExitCompleted);
  const int64_t opens = counting.Count(FileOperation::kOpen);
  for (int64_t nth = 1; nth <= opens; ++nth) {
    SCOPED_TRACE("open " + std::to_string(nth) + " of " + std::to_string(opens));
    Build(spec);
    std::filesystem::remove(OutputPath());
    std::filesystem::remove(dir_.Join("quillpcb.log"));
    FaultInjectionFileSystem faulty(test_.direct_files);
    faulty.FailNth(FileOperation::kOpen, nth, FileError::kAccess);
    testing::TestHost test(&faulty);
    test.environment.variables = test_.environment.variables;
    const int status = RunMain(test.host, options, kDrivers);
    if (status == kExitCompleted) {
      EXPECT_EQ(Output(), complete);
      EXPECT_EQ(Pointer(2, 0), 3);
      EXPECT_EQ(Pointer(2, 1), 2);
    } else if (status == kExitFatalMessage) {
      // Refused before anything was written.
      EXPECT_FALSE(HostFileExists(OutputPath()));
      EXPECT_EQ(Pointer(2, 0), 0);
      EXPECT_EQ(Pointer(2, 1), 0);
    } else {
      // Logged, with what the system said.
      EXPECT_EQ(status, kExitItemErrorsLogged);
      EXPECT_NE(test.errors.str().find("Permission denied"), std::string::npos)
          << test.errors.str();
    }
  }
}

// The pointer is never set above the highest number the base holds as it
// is written: a BBS that renumbered the base after its messages were read
// has lowered it (here from 150 to 148, on the second open of the base).
TEST_F(ExportTest, PointerNeverAboveTheHighestNumberAtItsWrite) {
  Build({.conferences = {Conference("C0", 10, 141)},
         .users = {{.name = "THE SYSOP"},
                   {.name = "JOHN DOE", .flagSet5 = {0}, .lastRead = {{0, 5}}}}});
  const std::string base = bbs_->MessageBaseFile(0);
  class RenumberingFileSystem : public FileSystemWrapper {
   public:
    RenumberingFileSystem(FileSystem& target, std::string base)
        : FileSystemWrapper(target), base_(std::move(base)) {}
    Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override {
      std::string host(path);
      std::replace(host.begin(), host.end(), '\\', '/');
      if (std::filesystem::path(host).lexically_normal() ==
              std::filesystem::path(base_).lexically_normal() &&
          ++opens_ == 2) {
        testing::OverwriteBytes(base_, 0, std::string("\x00\x00\x14\x88", 4));  // 148
      }
      return FileSystemWrapper::Open(path, mode);
    }

   private:
    std::string base_;
    int opens_ = 0;
  };
  RenumberingFileSystem renumbering(test_.direct_files, base);
  testing::TestHost test(&renumbering);
  test.environment.variables = test_.environment.variables;
  EXPECT_EQ(RunMain(test.host, "O -SET -NOH -U\"JOHN DOE\" " + OutputName(), kDrivers),
            kExitCompleted);
  EXPECT_EQ(Pointer(2, 0), 148);
}

// A signal while the pointer write waits for the lock on the user's record
// ends the run as aborted: the Aborted line, exit status 3, no pointer.
TEST_F(ExportTest, SignalWhileWaitingForTheUsersRecordAborts) {
  Build({.conferences = {Conference("C0", 3)},
         .users = {{.name = "THE SYSOP"},
                   {.name = "JOHN DOE", .flagSet5 = {0}, .lastRead = {{0, 0}}}}});
  FaultInjectionFileSystem locked(test_.direct_files);
  locked.FailFrom(FileOperation::kLock, 1, FileError::kOther);  // another program holds it
  class SignalWhileSleeping : public FakeClock {
   public:
    explicit SignalWhileSleeping(FakeSignals& signals) : signals_(signals) {}
    void SleepMs(int milliseconds) override {
      FakeClock::SleepMs(milliseconds);
      signals_.interrupted = true;
    }

   private:
    FakeSignals& signals_;
  };
  testing::TestHost test(&locked);
  test.environment.variables = test_.environment.variables;
  SignalWhileSleeping clock(test.signals);
  Host host{locked, test.screen,      test.keyboard, test.signals,
            clock,  test.environment, test.shell,    test.errors};
  EXPECT_EQ(RunMain(host, "O -SET -NOH -U\"JOHN DOE\" " + OutputName(), kDrivers), kExitAborted);
  EXPECT_EQ(test.screen.RowText(1),
            Padded80("Aborted!  Processed:  1 Conference(s) - 3 Message(s)"));
  EXPECT_EQ(Pointer(2, 0), 0);
  EXPECT_FALSE(HostFileExists(dir_.Join("quillpcb.log")));
}

// The pointers of conferences 40 and up live in the users information file;
// one that cannot be written is logged once for the run, exit status 1.
TEST_F(ExportTest, PointerThatCannotBeWrittenIsLoggedOnce) {
  std::vector<ConferenceSpec> conferences(40, {.name = "C"});
  conferences.push_back(Conference("C40", 2));
  conferences.push_back(Conference("C41", 2));
  const BbsSpec spec = {
      .conferences = conferences,
      .users = {{.name = "THE SYSOP"}, {.name = "JOHN DOE", .flagSet5 = {40, 41}}}};
  const std::string options = "-SETL -M1 -C40;41 -U\"JOHN DOE\"";
  Build(spec);
  EXPECT_EQ(Export(options), kExitCompleted);
  EXPECT_EQ(Pointer(2, 40), 2);
  EXPECT_EQ(Pointer(2, 41), 2);

  // 42 conferences take 2 * 6 + 3 * 1 + 4 * 2 = 23 bytes of area, not 24.
  Build(spec);
  testing::OverwriteBytes(bbs_->UsersInfoFile(), 6, std::string("\x18\x00\x00\x00", 4));
  const std::string info = ReadHostFile(bbs_->UsersInfoFile());
  EXPECT_EQ(Export(options), kExitItemErrorsLogged);
  EXPECT_EQ(ReadHostFile(bbs_->UsersInfoFile()), info);
  EXPECT_EQ(Log(), LogOf(options, {"Last message read pointer of JOHN DOE for conference 40 "
                                   "not set: users information file " +
                                   bbs_->config().usersInfoFile +
                                   " gives 24 bytes of conference area where 42 conferences "
                                   "take 23; no user record of it is written."}));
}

TEST_F(ExportTest, ArchiverRunsOnceWithTheOutputPath) {
  Build({.conferences = {Conference("MAIN", 1), Conference("MORE", 1)},
         .users = {{.name = "THE SYSOP"}}});
  EXPECT_EQ(Export("-Z\"zip -m Arc\""), kExitCompleted);
  ASSERT_EQ(test_.shell.commands.size(), 1u);
  EXPECT_EQ(test_.shell.commands[0], "zip -m Arc '" + OutputName() + "'");
  EXPECT_FALSE(test_.keyboard.watching);
  EXPECT_TRUE(TemporaryFilesGone());
}

// Message bases damaged after the fact: a message whose header lies beyond
// the end of the base ends its conference's export (below); any other is
// written with what the base holds.
TEST_F(ExportTest, DamagedMessages) {
  ConferenceSpec cut = Conference("CUT", 0);
  MessageSpec with_extended = Message("X");
  with_extended.extendedHeaders = {{"SUBJECT", "A LONG SUBJECT"}};
  cut.messages = {Message("OK"), with_extended};
  Build({.conferences = {Conference("MAIN", 4), cut, Conference("SHORT", 2)},
         .users = {{.name = "THE SYSOP"}}});
  std::string base = bbs_->MessageBaseFile(0);
  // Message 2: a block count of 0 announces no text.
  testing::OverwriteBytes(base, bbs_->MessagePosition(0, 2) + 9, std::string(1, '\0'));
  // Message 4: the base ends 10 bytes into its text.
  testing::TruncateFile(base, bbs_->MessagePosition(0, 4) + 128 + 10);
  // CUT message 2: the base ends inside its extended header.
  std::string cut_base = bbs_->MessageBaseFile(1);
  testing::TruncateFile(cut_base, bbs_->MessagePosition(1, 2) + 128 + 40);
  std::string cut_text =
      "\xFF\x40"
      "SUBJECT:" +
      Fit("A LONG SUBJECT", 30);
  // SHORT message 2: the header itself is cut short.
  testing::TruncateFile(bbs_->MessageBaseFile(2), bbs_->MessagePosition(2, 2) + 100);

  EXPECT_EQ(Export("-NOH"), kExitItemErrorsLogged);
  EXPECT_EQ(Output(), NoHeader("MAIN 1") +                                  //
                          kDoubleLine + "\r\n\r\n" +                        // MAIN 2: no text
                          NoHeader("MAIN 3") +                              //
                          "MAIN 4\r\n   \r\n" + kDoubleLine + "\r\n\r\n" +  // MAIN 4: 10 bytes
                          NoHeader("OK") +                                  //
                          cut_text + "\r\n" + kDoubleLine + "\r\n\r\n" +    // CUT 2: as text
                          NoHeader("SHORT 1"));                             // SHORT 2: not read
  const std::string short_base =
      ReadConference(test_.host.files, bbs_->config(), 2).messageBasePath;
  EXPECT_EQ(Log(), LogOf("-NOH", {"Conference number 2: message base " + short_base +
                                  " changed during the export: packed by the BBS? (message 2 "
                                  "lies beyond the end of the base). The conference's export "
                                  "ended there; if nothing writes the base, run quillpcb-check."}));
}

// A message is read only where its index record and the header it points at
// agree: the record holds the message's number, points at a block boundary
// within the base, and the header there holds the same number. At the first
// disagreement (what a BBS packing the base under the export leaves) the
// conference's export ends, logged once; the messages before it are kept,
// the pointer stays, and the next conference is exported as usual.
TEST_F(ExportTest, IndexAndHeaderThatDisagreeEndTheConference) {
  // What each case writes into message 2's index record: its header
  // offset (at 0) or its number (at 4), from message positions.
  struct Case {
    const char* name;
    std::function<std::pair<int64_t, int32_t>(int64_t second, int64_t third)> edit;
    std::function<std::string(int64_t second)> finding;
  };
  const Case cases[] = {
      {"record of another number",
       [](int64_t, int64_t) {
         return std::pair{4, 7};
       },
       [](int64_t) { return std::string("the index record of message 2 holds message 7"); }},
      {"header of another number",
       [](int64_t, int64_t third) {
         return std::pair{0, static_cast<int32_t>(third)};
       },
       [](int64_t) {
         return std::string(
             "the header where the index record of message 2 points holds message 3");
       }},
      {"off a block boundary",
       [](int64_t second, int64_t) {
         return std::pair{0, static_cast<int32_t>(second + 64)};
       },
       [](int64_t second) {
         return "the index record of message 2 points at offset " + std::to_string(second + 64) +
                ", where no message starts";
       }},
      {"beyond the base",
       [](int64_t, int64_t) {
         return std::pair{0, 1 << 20};
       },
       [](int64_t) { return std::string("message 2 lies beyond the end of the base"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build({.conferences = {Conference("C0", 3), Conference("C1", 2)},
           .users = {{.name = "THE SYSOP"},
                     {.name = "JOHN DOE", .flagSet5 = {0, 1}, .lastRead = {{0, 0}, {1, 0}}}}});
    const int64_t second = bbs_->MessagePosition(0, 2);
    const auto [offset, value] = c.edit(second, bbs_->MessagePosition(0, 3));
    testing::OverwriteBytes(bbs_->MessageIndexFile(0), 64 + offset, testing::Int32Le(value));
    std::filesystem::remove(dir_.Join("quillpcb.log"));
    const std::string options = "-SET -NOH -U\"JOHN DOE\"";
    EXPECT_EQ(Export(options), kExitItemErrorsLogged);
    EXPECT_EQ(Output(), NoHeaders({"C0 1", "C1 1", "C1 2"}));
    EXPECT_EQ(Pointer(2, 0), 0);
    EXPECT_EQ(Pointer(2, 1), 2);
    const std::string base = ReadConference(test_.host.files, bbs_->config(), 0).messageBasePath;
    EXPECT_EQ(Log(), LogOf(options,
                           {"Conference number 0: message base " + base +
                            " changed during the export: packed by the BBS? (" + c.finding(second) +
                            "). The conference's export ended there, its last-read "
                            "pointer not moved; if nothing writes the base, run "
                            "quillpcb-check."}));
  }
}

TEST_F(ExportTest, ConferenceWithoutReadableBaseOrIndexIsLoggedAndNothingIsCreated) {
  ConferenceSpec never_posted = Conference("NEVER", 0);
  never_posted.writeMessageBase = false;
  Build({.conferences = {Conference("C0", 1), Conference("NOINDEX", 1), Conference("NOBASE", 1),
                         Conference("DIRBASE", 1), Conference("C4", 1), never_posted},
         .users = {{.name = "THE SYSOP"}}});
  testing::RemoveFile(bbs_->MessageIndexFile(1));
  testing::RemoveFile(bbs_->MessageBaseFile(2));
  // A base that cannot be read: a directory stands in its place.
  testing::RemoveFile(bbs_->MessageBaseFile(3));
  std::filesystem::create_directory(bbs_->MessageBaseFile(3));
  auto base_of = [this](int16_t conference) {
    return ReadConference(test_.host.files, bbs_->config(), conference).messageBasePath;
  };
  EXPECT_EQ(Export("-NOH"), kExitItemErrorsLogged);
  EXPECT_EQ(Output(), NoHeaders({"C0 1", "C4 1"}));
  // Each line names the host path and what the system said.
  auto host_of = [](const std::string& path) {
    std::string host = path;
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
  };
  EXPECT_EQ(Log(),
            LogOf("-NOH", {"Conference number 1: " + base_of(1) + ".idx could not be read (" +
                               host_of(base_of(1)) + ".idx: No such file or directory).",
                           "Conference number 2: " + base_of(2) + " could not be read (" +
                               host_of(base_of(2)) + ": No such file or directory).",
                           "Conference number 3: " + base_of(3) + " could not be read (" +
                               host_of(base_of(3)) + " is a directory, not a regular file)."}));
  EXPECT_FALSE(HostFileExists(bbs_->MessageIndexFile(1)));
  EXPECT_FALSE(HostFileExists(bbs_->MessageBaseFile(2)));
  EXPECT_EQ(StatusRow(), Padded80("Done!  Processed:  6 Conference(s) - 2 Message(s)"));
  // A conference never posted to (neither base nor index) holds no message:
  // it is passed over without a word, and nothing is created for it.
  std::filesystem::remove(dir_.Join("quillpcb.log"));
  EXPECT_EQ(Export("-C0;5 -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeaders({"C0 1"}));
  EXPECT_FALSE(HostFileExists(dir_.Join("quillpcb.log")));
  EXPECT_EQ(test_.errors.str().find("Conference number 5"), std::string::npos);
  EXPECT_FALSE(HostFileExists(bbs_->MessageBaseFile(5)));
  EXPECT_FALSE(HostFileExists(bbs_->MessageIndexFile(5)));
}

class ExportAbortTest : public ExportTest {
 protected:
  // Two conferences of three messages; JOHN DOE's pointers start at 0.
  void BuildTwoConferences() {
    Build({.conferences = {Conference("C0", 3), Conference("C1", 3)},
           .users = {{.name = "THE SYSOP"},
                     {.name = "JOHN DOE", .flagSet5 = {0, 1}, .lastRead = {{0, 0}, {1, 0}}}}});
  }
  // The keyboard is polled at the start of each conference and before each
  // message: poll 7 comes before C1's second message.
  static constexpr int kPollInSecondConference = 7;

  void ExpectAbortedInSecondConference(int status) {
    EXPECT_EQ(status, kExitAborted);
    EXPECT_EQ(StatusRow(), Padded80("Aborted!  Processed:  2 Conference(s) - 4 Message(s)"));
    EXPECT_TRUE(TemporaryFilesGone());
    EXPECT_EQ(Output(), NoHeaders({"C0 1", "C0 2", "C0 3", "C1 1"}));
    EXPECT_EQ(Pointer(2, 0), 3);  // the finished conference keeps its pointer
    EXPECT_EQ(Pointer(2, 1), 0);  // the one in progress gets none
    EXPECT_TRUE(test_.shell.commands.empty());
    EXPECT_FALSE(HostFileExists(dir_.Join("quillpcb.log")));
  }
};

TEST_F(ExportAbortTest, EscStopsTheExportBetweenTwoMessages) {
  BuildTwoConferences();
  test_.keyboard.esc_on_poll = kPollInSecondConference;
  ExpectAbortedInSecondConference(Export("-M1-3 -SET -NOH -Z\"zip\" -U\"JOHN DOE\""));
}

TEST_F(ExportAbortTest, InterruptSignalStopsTheExportTheSameWay) {
  BuildTwoConferences();
  test_.keyboard.on_poll = [this](int poll) {
    if (poll == kPollInSecondConference) test_.signals.interrupted = true;
  };
  ExpectAbortedInSecondConference(Export("-M1-3 -SET -NOH -Z\"zip\" -U\"JOHN DOE\""));
}

TEST_F(ExportAbortTest, AbortWhileScanningBackwardLeavesNoFile) {
  BuildTwoConferences();
  test_.keyboard.esc_on_poll = 2;  // the start of the second conference
  EXPECT_EQ(Export("-L -F\"NOBODY\" -NOH"), kExitAborted);
  EXPECT_EQ(StatusRow(), Padded80("Aborted!  Processed:  2 Conference(s) - 0 Message(s)"));
  EXPECT_TRUE(TemporaryFilesGone());
}

TEST_F(ExportTest, MessageCountIsRedrawnTenTimesASecondAndAfterEachConference) {
  Build({.conferences = {Conference("C0", 3), Conference("C1", 3)},
         .users = {{.name = "THE SYSOP"}}});
  // Polls: 1 at C0's start, 2 to 4 before its messages, 5 at C1's start, 6
  // to 8 before its messages. The count after "Msgs:" at each poll:
  std::map<int, std::string> counts;
  test_.keyboard.on_poll = [this, &counts](int poll) {
    counts[poll] = StatusRow().substr(57, 2);
    if (poll == 6) test_.clock.monotonic_ms += 100;
  };
  EXPECT_EQ(Export("-NOH"), kExitCompleted);
  EXPECT_EQ(counts, (std::map<int, std::string>{{1, "0 "},
                                                {2, "0 "},
                                                {3, "1 "},  // the first message is drawn
                                                {4, "1 "},  // the second one too early
                                                {5, "3 "},  // the end of C0 settles it
                                                {6, "3 "},
                                                {7, "4 "},  // 100 ms after the last draw
                                                {8, "4 "}}));
  EXPECT_EQ(StatusRow(), Padded80("Done!  Processed:  2 Conference(s) - 6 Message(s)"));
}

TEST_F(ExportTest, OutputWriteFailureStopsTheExportWithoutItsPointer) {
  Build({.conferences = {Conference("C0", 2), Conference("C1", 2), Conference("C2", 2)},
         .users = {{.name = "THE SYSOP"},
                   {.name = "JOHN DOE", .flagSet5 = {0, 1, 2}, .lastRead = {{0, 0}, {1, 0}}}}});
  FaultInjectionFileSystem faulty(test_.direct_files);
  testing::TestHost test(&faulty);
  test.environment.variables = test_.environment.variables;
  // Writes: C0's output, C0's pointer and the changed flag of John's record,
  // C1's output.
  faulty.FailNth(FileOperation::kWrite, 4, FileError::kNoSpace);
  std::string options = "-SET -Z\"zip\" -NOH -U\"JOHN DOE\"";
  EXPECT_EQ(RunMain(test.host, "O " + options + " " + OutputName(), kDrivers),
            kExitItemErrorsLogged);
  EXPECT_EQ(Output(), NoHeaders({"C0 1", "C0 2"}));
  // C1's messages did not reach the file: they are not counted.
  EXPECT_EQ(test.screen.RowText(1), Padded80("Done!  Processed:  3 Conference(s) - 2 Message(s)"));
  EXPECT_EQ(Pointer(2, 0), 2);
  EXPECT_EQ(Pointer(2, 1), 0);
  EXPECT_EQ(Log(),
            LogOf(options, {"Output file " + UpperAscii(OutputName()) + " could not be written (" +
                            OutputName() + ": No space left on device)."}));
  EXPECT_TRUE(test.shell.commands.empty());
  EXPECT_TRUE(TemporaryFilesGone());
}

TEST_F(ExportTest, BaseThatFailsToBeReadIsLoggedWithoutItsPointer) {
  Build({.conferences = {Conference("C0", 2)},
         .users = {{.name = "THE SYSOP"}, {.name = "JOHN DOE", .flagSet5 = {0}}}});
  FaultInjectionFileSystem faulty(test_.direct_files);
  testing::TestHost test(&faulty);
  test.environment.variables = test_.environment.variables;
  // The reads before the message loop: those of a run whose list names no
  // message. The next one, the first of the index in the loop, fails. The
  // output file is there in every run, as the check of it reads the same.
  WriteHostFile(OutputPath(), "");
  ASSERT_EQ(RunMain(test.host, "O -M0 -NOH -U\"JOHN DOE\" " + OutputName(), kDrivers),
            kExitCompleted);
  const int64_t reads_before_loop = faulty.Count(FileOperation::kRead);
  const std::string base = ReadConference(test_.host.files, bbs_->config(), 0).messageBasePath;
  std::string host_index = base + ".idx";
  std::replace(host_index.begin(), host_index.end(), '\\', '/');
  struct Case {
    std::string options;
    std::string output;
  };
  const Case cases[] = {
      {"-SETL -NOH -U\"JOHN DOE\"", NoHeader("C0 2")},  // the index record of message 1
      {"-SETL -NOH -U\"JOHN DOE\" -F\"SYSOP\"", ""},    // the scan of the index
      {"-SETL -NOH -U\"JOHN DOE\" -F\"SYSOP\" -L", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.Join("quillpcb.log"));
    faulty.ResetCounts();
    faulty.FailNth(FileOperation::kRead, reads_before_loop + 1, FileError::kIo);
    EXPECT_EQ(RunMain(test.host, "O " + c.options + " " + OutputName(), kDrivers),
              kExitItemErrorsLogged)
        << c.options;
    EXPECT_EQ(Output(), c.output) << c.options;
    EXPECT_EQ(Log(), LogOf(c.options, {"Conference number 0: " + base + ".idx could not be read (" +
                                       host_index + ": Input/output error)."}))
        << c.options;
    EXPECT_EQ(Pointer(2, 0), 0) << c.options;  // -SETL would have set it to 2
  }
}

TEST_F(ExportTest, FilesUnderTheListNamesAreNeverTouched) {
  Build({.conferences = {Conference("C0", 2), Conference("C1", 2)},
         .users = {{.name = "THE SYSOP"}}});
  // A user's own files under those names in the work directory.
  const std::string conference_list = bbs_->WorkDir() + "/confffff.tmp";
  const std::string message_list = bbs_->WorkDir() + "/messssss.tmp";
  WriteHostFile(conference_list, "MINE 1");
  WriteHostFile(message_list, "MINE 2");
  for (const char* options : {"-M2;1 -L -NOH", "-L -F\"SYSOP\" -NOH", "-NOH"}) {
    EXPECT_EQ(Export(options), kExitCompleted) << options;
    EXPECT_EQ(ReadHostFile(conference_list), "MINE 1") << options;
    EXPECT_EQ(ReadHostFile(message_list), "MINE 2") << options;
  }
  EXPECT_EQ(Output(), NoHeaders({"C0 1", "C0 2", "C1 1", "C1 2"}));
}

TEST_F(ExportTest, OutputFileThatIsAFileOfTheBbsIsRefused) {
  Build({.conferences = {Conference("C0", 2), Conference("C1", 1)},
         .users = {{.name = "THE SYSOP"}}});
  const BbsConfig config = bbs_->config();
  // Every file the export refuses: PCBOARD.DAT, the conference names file
  // (made here: a BBS need not have one) and its .@@@ and .add files, the
  // users file, the users information file, the 26 user index files, and the
  // base and index of every conference.
  const std::string names_file = *test_.host.files.HostPath(config.conferenceNamesFile);
  WriteHostFile(names_file, "CONFERENCE NAMES");
  std::vector<std::string> bbs_files = {bbs_->ConfigFile(),         names_file,
                                        bbs_->MainConferenceFile(), bbs_->AddConferenceFile(),
                                        bbs_->UsersFile(),          bbs_->UsersInfoFile(),
                                        bbs_->MessageBaseFile(0),   bbs_->MessageIndexFile(0),
                                        bbs_->MessageBaseFile(1),   bbs_->MessageIndexFile(1)};
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    bbs_files.push_back(bbs_->UserIndexFile(UserIndexFileName(std::string(1, letter))));
  }
  for (const std::string& target : bbs_files) {
    ASSERT_TRUE(HostFileExists(target)) << target;
    const std::string before = ReadHostFile(target);
    std::filesystem::remove(dir_.Join("link"));
    std::filesystem::create_symlink(target, dir_.Join("link"));
    for (const char* options : {"-NOH", "-A -NOH"}) {
      test_.screen.Clear();
      test_.errors.str("");
      EXPECT_EQ(RunMain(test_.host, std::string("O ") + options + " link", kDrivers),
                kExitFatalMessage)
          << target << options;
      EXPECT_TRUE(ScreenShows("OUTPUT FILE LINK IS A FILE OF THE BBS!")) << target;
      EXPECT_EQ(ReadHostFile(target), before) << target << options;
      // One line on standard error: the refusal and what the host says of it.
      const std::string errors = test_.errors.str();
      EXPECT_TRUE(
          errors.starts_with("quillpcb: OUTPUT FILE LINK IS A FILE OF THE BBS: the "
                             "output file link is the BBS's "))
          << target << options << ": " << errors;
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
  }
  // From inside the conference's directory, the base by its own name.
  const std::filesystem::path base = bbs_->MessageBaseFile(0);
  const std::string base_bytes = ReadHostFile(base);
  {
    testing::CurrentDirectoryScope in_conference(base.parent_path());
    EXPECT_EQ(RunMain(test_.host, "O -C0 -MALL " + base.filename().string(), kDrivers),
              kExitFatalMessage);
  }
  EXPECT_EQ(ReadHostFile(base), base_bytes);
  // An ordinary file beside them is written.
  EXPECT_EQ(Export("-C1 -NOH"), kExitCompleted);
  EXPECT_EQ(Output(), NoHeader("C1 1"));
}

TEST_F(ExportTest, FailingArchiverIsLogged) {
  Build({.conferences = {Conference("C0", 1)}, .users = {{.name = "THE SYSOP"}}});
  struct Case {
    int status;
    std::string line;
  };
  const Case cases[] = {
      {0, ""},
      {1, "Archiver zip -q ended with status 1."},
      {127, "Archiver zip -q ended with status 127."},
      {-1, "Archiver zip -q could not be run."},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.Join("quillpcb.log"));
    test_.shell.exit_status = c.status;
    std::string options = "-NOH -Z\"zip -q\"";
    EXPECT_EQ(Export(options), c.line.empty() ? kExitCompleted : kExitItemErrorsLogged) << c.status;
    EXPECT_EQ(Log(), c.line.empty() ? "" : LogOf(options, {c.line})) << c.status;
    EXPECT_EQ(Output(), NoHeader("C0 1")) << c.status;
  }
}

std::string Repeated(const std::string& text, size_t times) {
  std::string repeated;
  for (size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

TEST_F(ExportTest, Utf8OutputForTheHost) {
  MessageSpec message = Message("", "JOHN", "MARY");
  message.lines = {"@X1FCAF\x82 \xAB\t1@CLS@", ""};
  message.date = "03-15-96";
  message.time = "14:05";
  Build(
      {.conferences = {{.name = "MAIN", .messages = {message}}}, .users = {{.name = "THE SYSOP"}}});
  // é is 0x82, ½ is 0xAB, ═ is 0xCD; a tab stays a tab; lines end with LF;
  // the colour code and the macro show nothing, and the padding of the last
  // block is no line.
  const std::string text = "CAF\u00E9 \u00BD\t1\n\n";
  EXPECT_EQ(Export("-NOH --utf8"), kExitCompleted);
  EXPECT_EQ(Output(), text + Repeated("\u2550", 79) + "\n\n");
  // The header box as the BBS's form has it, in UTF-8.
  auto side = [](const std::string& line) { return "\u2502" + Fit(line, 77) + "\u2502\n"; };
  EXPECT_EQ(Export("--UTF8"), kExitCompleted);
  EXPECT_EQ(Output(), "\u2552" + Repeated("\u2550", 77) + "\u2555\n" +
                          side(Fit("Date: 03-15-96 (14:05)", 36) + "Number: 1 of 1 (Refer# NONE)") +
                          side("  To: " + Fit("MARY", 25)) + side("From: " + Fit("JOHN", 25)) +
                          side("Subj: " + Fit("TEST", 25)) + side("Conf: MAIN (0)") + "\u2514" +
                          Repeated("\u2500", 77) + "\u2518\n" + text + "\n");
  // In ANSI, the colour code is an ANSI colour; appending is allowed.
  EXPECT_EQ(Export("-NOH -A --ansi"), kExitCompleted);
  EXPECT_TRUE(Output().starts_with("\u2552"));
  EXPECT_TRUE(Output().ends_with(text + "\n\x1B[0;1;37;44mCAF\u00E9 \u00BD\t1\x1B[0m\n\n" +
                                 Repeated("\u2550", 79) + "\n\n"));
}

// The HTML archive of a board: a section per conference with messages, a
// contents list, every message an anchor, Refer# linked to a message in the
// file.
TEST_F(ExportTest, HtmlArchive) {
  ConferenceSpec main = Conference("MAIN", 3, 10);
  main.messages[1].referenceNumber = 10;
  main.messages[2].referenceNumber = 9;  // below the base: not in the file
  main.messages[2].subject = "<B>&\"";
  ConferenceSpec support = Conference("SUPPORT", 1);
  support.messages[0].referenceNumber = 11;  // a number of MAIN, not of SUPPORT
  Build({.conferences = {main, Conference("EMPTY", 0), support}, .users = {{.name = "THE SYSOP"}}});
  EXPECT_EQ(Export("--html"), kExitCompleted);
  const std::string html = Output();
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n"));
  EXPECT_TRUE(html.ends_with("</html>\n"));
  std::vector<size_t> places;
  for (const char* part :
       {"<section id=\"c0\">\n<h2>MAIN (0)</h2>", "<article id=\"c0m10\">",
        "<article id=\"c0m11\">", "<dd>11 of 12 (Refer# <a href=\"#c0m10\">10</a>)</dd>",
        "<article id=\"c0m12\">", "<dd>12 of 12 (Refer# 9)</dd>", "<dd>&lt;B&gt;&amp;&quot;</dd>",
        "</section>", "<section id=\"c2\">\n<h2>SUPPORT (2)</h2>", "<article id=\"c2m1\">",
        "<dd>1 of 1 (Refer# 11)</dd>", "<pre>\nSUPPORT 1\n</pre>",
        "<li><a href=\"#c0\">MAIN (0)</a>: 3 messages</li>\n"
        "<li><a href=\"#c2\">SUPPORT (2)</a>: 1 message</li>\n</ul>"}) {
    places.push_back(html.find(part));
    EXPECT_NE(places.back(), std::string::npos) << part;
  }
  EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
  EXPECT_EQ(html.find("EMPTY"), std::string::npos);  // a conference without messages is not in it

  // Newest first: a Refer# to a message still to come is no link.
  EXPECT_EQ(Export("-C0 -L --html"), kExitCompleted);
  EXPECT_NE(Output().find("<dd>11 of 12 (Refer# 10)</dd>"), std::string::npos);
  EXPECT_EQ(Output().find("<a href=\"#c0m"), std::string::npos);
}

TEST_F(ExportAbortTest, AnHtmlArchiveCutShortIsAWholeDocument) {
  BuildTwoConferences();
  test_.keyboard.esc_on_poll = kPollInSecondConference;
  EXPECT_EQ(Export("-M1-3 --html"), kExitAborted);
  const std::string html = Output();
  EXPECT_NE(html.find("<article id=\"c1m1\">"), std::string::npos);
  EXPECT_EQ(html.find("<article id=\"c1m2\">"), std::string::npos);
  EXPECT_TRUE(
      html.ends_with("<li><a href=\"#c0\">C0 (0)</a>: 3 messages</li>\n"
                     "<li><a href=\"#c1\">C1 (1)</a>: 1 message</li>\n"
                     "</ul>\n</nav>\n</body>\n</html>\n"));
}

}  // namespace
}  // namespace quill
