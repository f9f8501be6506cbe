#include "export/private_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bbs/conference.h"
#include "bbs/reading_state.h"
#include "export/export_driver.h"
#include "msgbase/extended_header.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/test_host.h"

namespace quill {
namespace {

Status NoImport(Run&) { return Status(); }
constexpr ModeDrivers kDrivers = {NoImport, ExportMessages};

// The body of a message that opens with `headers` (kind, value) and holds
// the line "TEXT".
std::vector<uint8_t> BodyWith(const std::vector<std::pair<std::string, std::string>>& headers) {
  std::vector<uint8_t> body;
  for (const auto& [kind, value] : headers) {
    uint8_t bytes[ExtendedHeader::kEncodedLength];
    BuildExtendedHeader(kind, value, '\xE3').EncodeTo(bytes);
    body.insert(body.end(), bytes, bytes + sizeof bytes);
  }
  for (char c : std::string("TEXT\xE3")) body.push_back(static_cast<uint8_t>(c));
  return body;
}

MessageHeader HeaderOf(char status, const std::string& to, const std::string& from) {
  MessageHeader header;
  header.status = static_cast<uint8_t>(status);
  header.toName.Set(to);
  header.fromName.Set(from);
  return header;
}

// Whose receiver-only message a user reads: the addressee's and the
// sender's, by the whole name, extended headers included, compared as the
// BBS compares names.
TEST(PrivateMessagesTest, ReceiverOnlyForItsAddresseeAndSenderByTheWholeName) {
  const std::string long_to = "MARY SMITHSONIAN-WELLINGTON-JONES";  // 33 characters
  const std::string mary25 = long_to.substr(0, 25);
  const std::string to70 = std::string(60, 'X').replace(0, 10, "MARY SMITH") + "ABCDEFGHIJ";
  struct Case {
    const char* what;
    std::string to;
    std::string from;
    std::vector<std::pair<std::string, std::string>> extended;
    std::string user;
    bool readable;
  };
  const Case cases[] = {
      {"addressee", "MARY SMITH", "TOM", {}, "MARY SMITH", true},
      {"sender", "BOB", "MARY SMITH", {}, "MARY SMITH", true},
      {"another user", "BOB", "TOM", {}, "MARY SMITH", false},
      {"name in another case", "mary smith", "TOM", {}, "MARY SMITH", true},
      {"user typed with a trailing blank", "MARY SMITH", "TOM", {}, "MARY SMITH  ", true},
      {"two blanks inside", "MARY  SMITH", "TOM", {}, "MARY SMITH", false},
      {"a leading blank", " MARY SMITH", "TOM", {}, "MARY SMITH", false},
      {"a prefix of the name", "MARY SMITHSON", "TOM", {}, "MARY SMITH", false},
      {"the name is a prefix of the user's", "MARY", "TOM", {}, "MARY SMITH", false},
      {"a NUL after the name", std::string("MARY SMITH\0X", 12), "TOM", {}, "MARY SMITH", false},
      {"a letter beyond a to z in another case", "MAR\x8E", "TOM", {}, "MAR\x84", false},
      // A name longer than the header's 25 characters is the extended
      // header's: the user whose name is its first 25 is not the addressee.
      {"long TO, user of its first 25", mary25, "TOM", {{"TO", long_to}}, mary25, false},
      {"TO extended header of the user",
       "SOMEONE ELSE",
       "TOM",
       {{"TO", "MARY SMITH"}},
       "MARY SMITH",
       true},
      {"TO and TO2: the 70 characters",
       to70.substr(0, 25),
       "TOM",
       {{"TO", to70.substr(0, 60)}, {"TO2", to70.substr(60)}},
       "MARY SMITH",
       false},
      {"TO2 without TO", "MARY SMITH", "TOM", {{"TO2", "MARY SMITH"}}, "MARY SMITH", false},
      {"of two TO headers the last counts",
       "MARY SMITH",
       "TOM",
       {{"TO", "MARY SMITH"}, {"TO", "BOB"}},
       "MARY SMITH",
       false},
      {"the last TO is the user's",
       "BOB",
       "TOM",
       {{"TO", "BOB"}, {"TO", "MARY SMITH"}},
       "MARY SMITH",
       true},
      {"FROM extended header of the user",
       "BOB",
       "TOM",
       {{"FROM", "MARY SMITH"}},
       "MARY SMITH",
       true},
      {"long FROM, user of its first 25", "BOB", mary25, {{"FROM", long_to}}, mary25, false},
      {"an empty name is no one's", "", "TOM", {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> body = BodyWith(c.extended);
    const PrivateReader user{.kind = PrivateReader::Kind::kUser, .userName = c.user};
    EXPECT_EQ(MayRead(user, HeaderOf('*', c.to, c.from), body), c.readable);
    // A public message is anyone's.
    EXPECT_TRUE(MayRead(user, HeaderOf(' ', c.to, c.from), body));
  }
  // An extended header cut short by the end of the body is text: the
  // header's name counts.
  std::vector<uint8_t> cut = BodyWith({{"TO", "BOB"}});
  cut.resize(ExtendedHeader::kEncodedLength - 1);
  const PrivateReader mary{.kind = PrivateReader::Kind::kUser, .userName = "MARY SMITH"};
  EXPECT_TRUE(MayRead(mary, HeaderOf('*', "MARY SMITH", "TOM"), cut));
}

// One message of each status character, each from TOM SANDERS to MARY
// SMITH, exported for each kind of reader in each of the four forms.
class PrivateExportTest : public ::testing::Test {
 protected:
  static constexpr const char* kStatuses = " -*+~`%^!#$";

  PrivateExportTest() : cwd_(dir_.path()) {}

  void Build(BbsSpec spec) {
    spec.users = {{.name = "DAN MORGAN"},
                  {.name = "MARY SMITH", .flagSet5 = {0}},
                  {.name = "TOM SANDERS", .flagSet5 = {0}},
                  {.name = "BOB WILLIAMS", .flagSet5 = {0}}};
    bbs_ = std::make_unique<BbsTree>(spec);
    for (const auto& [name, value] : bbs_->environment()) test_.environment.variables[name] = value;
  }

  // Message n (1 to 11) carries status kStatuses[n - 1]; its subject and text
  // name it.
  static std::string Subject(int n) {
    return "SUBJECT " + std::string(n < 10 ? "0" : "") + std::to_string(n);
  }
  static std::string Text(int n) { return "TEXT OF MESSAGE " + std::to_string(n) + "."; }
  void BuildEveryStatus() {
    ConferenceSpec main{.name = "MAIN"};
    for (int n = 1; kStatuses[n - 1] != '\0'; ++n) {
      MessageSpec message{.fromName = "TOM SANDERS", .toName = "MARY SMITH", .subject = Subject(n)};
      message.lines = {Text(n)};
      message.status = kStatuses[n - 1];
      main.messages.push_back(message);
    }
    Build({.conferences = {main}});
  }

  int Export(const std::string& options) {
    return RunMain(test_.host, "O " + options + " out.txt", kDrivers);
  }
  std::string Output() const { return ReadHostFile(dir_.Join("out.txt")); }
  // The closing line of the last run, without its trailing blanks.
  std::string DoneLine() const {
    std::string line;
    for (int row = 1; row <= ScreenDouble::kRows; ++row) {
      if (test_.screen.RowText(row).starts_with("Done!")) line = test_.screen.RowText(row);
    }
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
  int32_t Pointer(int16_t user, int32_t conference) {
    BbsConfig config = bbs_->config();
    return ReadLastRead(test_.host.files, config, user, CountConferences(test_.host.files, config),
                        conference);
  }

  TempDir dir_;
  testing::CurrentDirectoryScope cwd_;
  testing::TestHost test_;
  std::unique_ptr<BbsTree> bbs_;
};

// The status words of the header box for a status character; empty for a
// public message.
std::string MarkOf(char status) {
  switch (status) {
    case '*':
    case '+':
    case '~':
    case '`':
      return "RECIEVER ONLY";
    case '%':
    case '^':
      return "SENDER PASSWORD MESSAGE";
    case '!':
    case '#':
    case '$':
      return "GROUP PASSWORD MESSAGE";
    default:
      return "";
  }
}

TEST_F(PrivateExportTest, WhoSeesWhichMessageInEveryForm) {
  BuildEveryStatus();
  struct Reader {
    const char* what;
    const char* options;
    bool receiverOnly;  // sees the receiver-only messages (all to MARY, from TOM)
    bool password;      // sees the password messages
  };
  const Reader readers[] = {
      {"-U addressee", "-U\"MARY SMITH\"", true, false},
      {"-U sender", "-U\"TOM SANDERS\"", true, false},
      {"-U another user", "-U\"BOB WILLIAMS\"", false, false},
      {"-U sysop", "-U\"SYSOP\"", true, true},
      {"-U the sysop's name (record 1)", "-U\"DAN MORGAN\"", true, true},
      {"no -U", "", false, false},
      {"no -U, --private", "--private", true, true},
  };
  for (const char* form : {"", "--utf8", "--ansi", "--html"}) {
    for (const Reader& reader : readers) {
      SCOPED_TRACE(std::string(reader.what) + " " + form);
      ASSERT_EQ(Export(std::string(reader.options) + " " + form), kExitCompleted);
      const std::string output = Output();
      const bool html = std::string(form) == "--html";
      int left_out = 0;
      for (int n = 1; kStatuses[n - 1] != '\0'; ++n) {
        const char status = kStatuses[n - 1];
        SCOPED_TRACE(std::string("status '") + status + "'");
        const std::string mark = MarkOf(status);
        const bool receiver_only = mark == "RECIEVER ONLY";
        const bool shown = mark.empty() || (receiver_only ? reader.receiverOnly : reader.password);
        if (!shown) ++left_out;
        const size_t text = output.find(Text(n));
        EXPECT_EQ(text != std::string::npos, shown);
        EXPECT_EQ(output.find(Subject(n)) != std::string::npos, shown);
        if (!shown) continue;
        // The message's own part of the output: from its start (the header
        // box or the article) to its text.
        const size_t start = html ? output.find("<article id=\"c0m" + std::to_string(n) + "\"")
                                  : output.rfind("Date: ", output.find(Subject(n)));
        ASSERT_NE(start, std::string::npos);
        const std::string own = output.substr(start, text - start);
        if (mark.empty()) {
          EXPECT_EQ(own.find("Status"), std::string::npos) << own;
          EXPECT_EQ(own.find("private"), std::string::npos) << own;
        } else if (html) {
          EXPECT_NE(own.find("class=\"private\">\n<p class=\"private\">" + mark + "</p>"),
                    std::string::npos)
              << own;
          EXPECT_NE(own.find("<dt>Status</dt><dd>" + mark + "</dd>"), std::string::npos) << own;
        } else {
          // At column 38 of the conference's line of the short box.
          EXPECT_NE(own.find("Conf: MAIN (0)" + std::string(22, ' ') + "Status: " + mark),
                    std::string::npos)
              << own;
        }
      }
      const std::string done =
          "Done!  Processed:  1 Conference(s) - " + std::to_string(11 - left_out) + " Message(s)";
      EXPECT_EQ(DoneLine(), left_out == 0
                                ? done
                                : done + " (" + std::to_string(left_out) + " private left out)");
    }
  }
}

// Without a header box the status line stands above the text; -LONG shows
// it where it always did.
TEST_F(PrivateExportTest, EveryHeaderStyleMarksAPrivateMessage) {
  MessageSpec message{.fromName = "TOM SANDERS", .toName = "MARY SMITH"};
  message.lines = {"HELLO"};
  message.status = '%';
  message.echo = true;
  Build({.conferences = {{.name = "MAIN", .messages = {message}}}});
  const std::string text = "HELLO\r\n" + std::string(122, ' ') + "\r\n";
  EXPECT_EQ(Export("-NOH --private"), kExitCompleted);
  EXPECT_EQ(Output(), "Status: SENDER PASSWORD MESSAGE (Echo)\r\n" + text +
                          std::string(79, '\xCD') + "\r\n\r\n");
  EXPECT_EQ(Export("-NOH --private --utf8"), kExitCompleted);
  EXPECT_TRUE(Output().starts_with("Status: SENDER PASSWORD MESSAGE (Echo)\nHELLO\n"));
  EXPECT_EQ(Export("-NOH --private --html"), kExitCompleted);
  EXPECT_NE(Output().find("<article id=\"c0m1\" class=\"private\">\n"
                          "<p class=\"private\">SENDER PASSWORD MESSAGE</p>\n<pre>"),
            std::string::npos);
  EXPECT_EQ(Export("-LONG --private"), kExitCompleted);
  EXPECT_NE(Output().find("Status: SENDER PASSWORD MESSAGE (Echo)"), std::string::npos);
  EXPECT_EQ(Export("-U\"SYSOP\" -LONG --html"), kExitCompleted);
  EXPECT_NE(Output().find("<dt>Status</dt><dd>SENDER PASSWORD MESSAGE (Echo)</dd>"),
            std::string::npos);
}

// Every way of selecting leaves out the same messages, and a message left
// out shows nowhere: not in the output, on the screen, on standard error,
// in the log or in the report for scripts.
TEST_F(PrivateExportTest, EverySelectionLeavesOutTheSameMessages) {
  BuildEveryStatus();
  // For BOB, only the two public messages (1, 2); for MARY also the four
  // receiver-only ones (3 to 6). The private messages of the selection that
  // are left out are counted, whatever their text.
  struct Case {
    const char* options;
    const char* bob;  // texts of the messages written for BOB, in order
    int bobLeftOut;
    const char* mary;  // and for MARY
    int maryLeftOut;
  };
  const Case cases[] = {
      {"-MALL", "1,2", 9, "1,2,3,4,5,6", 5},
      {"-MS", "1,2", 9, "1,2,3,4,5,6", 5},
      {"-ML8", "", 8, "4,5,6", 5},
      {"-MN011597", "1,2", 9, "1,2,3,4,5,6", 5},
      {"-M2;4;9;4", "2", 2, "2,4", 1},
      {"-MALL -L", "2,1", 9, "6,5,4,3,2,1", 5},
      {"-MALL -L -F\"TOM\"", "2,1", 9, "6,5,4,3,2,1", 5},
      {"-MALL -L -T\"MARY SMITH\" -TS\"MESSAGE\"", "2,1", 9, "6,5,4,3,2,1", 5},
      {"-MALL -FT\"MARY\"", "1,2", 9, "1,2,3,4,5,6", 5},
      {"-MALL -L -F\"BOB\"", "", 0, "", 0},
      // The text is searched in the messages the user may read only.
      {"-MALL -TS\"MESSAGE 5.\"", "", 9, "5", 5},
  };
  for (const Case& c : cases) {
    for (const auto& [user, expected, left_out] :
         {std::tuple{"BOB WILLIAMS", c.bob, c.bobLeftOut}, {"MARY SMITH", c.mary, c.maryLeftOut}}) {
      SCOPED_TRACE(std::string(c.options) + " for " + user);
      std::ostringstream json;
      test_.host.output = &json;
      ASSERT_EQ(Export(std::string(c.options) + " -U\"" + user + "\" --json"), kExitCompleted)
          << test_.errors.str();
      test_.host.output = nullptr;
      std::string written;
      const std::string output = Output();
      for (size_t at = 0; (at = output.find("TEXT OF MESSAGE ", at)) != std::string::npos;) {
        at += 16;
        written += (written.empty() ? "" : ",") + output.substr(at, output.find('.', at) - at);
      }
      EXPECT_EQ(written, expected);
      EXPECT_NE(
          json.str().find(",\"private_left_out\":" + std::to_string(left_out) + ",\"output\""),
          std::string::npos)
          << json.str();
      for (int n = 7; n <= 11; ++n) {
        EXPECT_EQ(output.find(Subject(n)), std::string::npos);
        EXPECT_EQ(json.str().find(Subject(n)), std::string::npos);
      }
      EXPECT_EQ(test_.errors.str(), "");
      EXPECT_FALSE(HostFileExists(dir_.Join("quillpcb.log")));
    }
  }
}

// The counts of the closing line, --json and --dry-run; the pointers -SET
// moves over the messages left out; a message a list names twice counts
// once.
TEST_F(PrivateExportTest, CountsAndPointers) {
  BuildEveryStatus();
  std::ostringstream json;
  test_.host.output = &json;
  EXPECT_EQ(Export("-M3;7;7;3;1 --json"), kExitCompleted);
  EXPECT_EQ(json.str(),
            "{\"conference\":0,\"messages\":1,\"private_left_out\":2}\n"
            "{\"status\":0,\"conferences\":1,\"messages\":1,\"private_left_out\":2,"
            "\"output\":\"out.txt\"}\n");
  json.str("");
  EXPECT_EQ(Export("-U\"MARY SMITH\" --dry-run"), kExitCompleted);
  EXPECT_EQ(json.str(),
            "would export 6 messages of conference 0 and leave out 5 private messages\n"
            "dry run: 6 messages of 1 conference would be exported to out.txt, 5 private "
            "messages left out; nothing was written\n");
  test_.host.output = nullptr;

  // -SET: the messages left out count as read past, also when they are the
  // last ones or all there is, read forward or backward.
  const std::string bob = "-U\"BOB WILLIAMS\" ";
  EXPECT_EQ(Export(bob + "-MS -SET"), kExitCompleted);
  EXPECT_EQ(Pointer(4, 0), 11);
  EXPECT_EQ(Export(bob + "-M1;2 -SET"), kExitCompleted);
  EXPECT_EQ(Pointer(4, 0), 2);
  EXPECT_EQ(Export(bob + "-M3-11 -SET"), kExitCompleted);
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(Pointer(4, 0), 11);
  EXPECT_EQ(DoneLine(), "Done!  Processed:  1 Conference(s) - 0 Message(s) (9 private left out)");
  EXPECT_EQ(Export(bob + "-M1;2 -SET"), kExitCompleted);
  EXPECT_EQ(Export(bob + "-ML5 -L -SET"), kExitCompleted);
  EXPECT_EQ(Pointer(4, 0), 11);
  // A new-message export then finds nothing left.
  EXPECT_EQ(Export(bob + "-MS"), kExitCompleted);
  EXPECT_EQ(DoneLine(), "Done!  Processed:  1 Conference(s) - 0 Message(s)");
}

// --private is the sysop's export of the board: with -U the user's own
// rights count, and the two are refused together.
TEST_F(PrivateExportTest, PrivateWithAUserIsRefused) {
  BuildEveryStatus();
  for (const char* user : {"-U\"BOB WILLIAMS\"", "-U\"SYSOP\""}) {
    SCOPED_TRACE(user);
    test_.errors.str("");
    EXPECT_EQ(Export(std::string(user) + " --private"), kExitFatalMessage);
    EXPECT_FALSE(HostFileExists(dir_.Join("out.txt")));
    EXPECT_TRUE(test_.errors.str().starts_with("quillpcb: -U AND --PRIVATE CANNOT BE COMBINED"))
        << test_.errors.str();
  }
}

}  // namespace
}  // namespace quill
