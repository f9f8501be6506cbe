// --once, through the import driver: a text posted before is not posted again,
// one that differs is, and a text of several parts is the same only when all
// its parts are.
#include "import/posted_before.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_driver.h"
#include "msgbase/mbf_single.h"
#include "msgbase/message_base_header.h"
#include "msgbase/message_header.h"
#include "run/run_report.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/test_host.h"

namespace quill {
namespace {

// What the drivers told the report.
class RecordedReport : public RunReport {
 public:
  std::vector<PostedMessage> posted;
  std::vector<RepeatedText> repeated;

 protected:
  void ShowPosted(const PostedMessage& message) override { posted.push_back(message); }
  void ShowRepeated(const RepeatedText& text) override { repeated.push_back(text); }
  bool ShowsPosted() const override { return true; }
};

// Conference 0 holds one message and allows 5 lines a message: a text of
// more lines is split, the later parts holding "(continued)", an empty line
// and three lines of text.
class PostedBeforeTest : public ::testing::Test {
 protected:
  PostedBeforeTest() {
    bbs_ = std::make_unique<BbsTree>(
        dir_.Join("BBS"),
        BbsSpec{.conferences = {{.name = "MAIN", .messages = {{.lines = {"one"}}}}},
                .users = {{.name = "THE SYSOP", .flagSet5 = {0}}},
                .maxMessageLines = 5});
  }

  // Imports `text` (lines "L1" to "L<lines>", or as given) with --once from
  // `from`; the report of the run.
  RecordedReport Import(const std::string& text, const std::string& from = "SYSOP") {
    WriteHostFile(dir_.Join("NEWS.TXT"), text);
    RecordedReport report;
    quill::Run run(test_.host);
    run.config = bbs_->config();
    run.settings.mode = "I";
    run.settings.conferenceSpec = "0";
    run.settings.inputSpec = dir_.Join("NEWS.TXT");
    run.settings.subject = "NEWS";
    run.settings.fromName = from;
    run.settings.script.once = true;
    run.report = &report;
    EXPECT_TRUE(ImportMessages(run).ok());
    return report;
  }

  static std::string Lines(int count, const std::string& last = "") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + "\r\n";
    return text + last;
  }

  int32_t HighestNumber() const {
    const std::string base = ReadHostFile(bbs_->MessageBaseFile(0));
    return MessageBaseHeader::DecodeFrom(reinterpret_cast<const uint8_t*>(base.data()), 128)
        ->HighMessageNumber();
  }

  TempDir dir_;
  testing::CurrentDirectoryScope cwd_{dir_.path()};
  testing::TestHost test_;
  std::unique_ptr<BbsTree> bbs_;
};

TEST_F(PostedBeforeTest, TheSameTextIsPostedOnce) {
  RecordedReport first = Import(Lines(3));
  ASSERT_EQ(first.posted.size(), 1u);
  EXPECT_TRUE(first.repeated.empty());
  const int32_t number = first.posted[0].number;
  EXPECT_EQ(number, 2);

  RecordedReport again = Import(Lines(3));
  EXPECT_TRUE(again.posted.empty());
  ASSERT_EQ(again.repeated.size(), 1u);
  EXPECT_EQ(again.repeated[0].number, number);
  EXPECT_EQ(again.repeated[0].parts, 1);
  EXPECT_EQ(again.repeated[0].subject, "NEWS");
  EXPECT_EQ(HighestNumber(), number);

  // Another text, or the same from another sender, is posted.
  EXPECT_EQ(Import(Lines(3, "L4\r\n")).posted.size(), 1u);
  EXPECT_EQ(Import(Lines(3), "DAN MORGAN").posted.size(), 1u);
  EXPECT_EQ(HighestNumber(), number + 2);
  // Found again among several: the latest.
  RecordedReport third = Import(Lines(3), "DAN MORGAN");
  ASSERT_EQ(third.repeated.size(), 1u);
  EXPECT_EQ(third.repeated[0].number, number + 2);
}

TEST_F(PostedBeforeTest, ASplitTextIsTheSameOnlyWhenAllItsPartsAre) {
  // 11 lines: parts of lines 1-5, 6-8 and 9-11.
  RecordedReport first = Import(Lines(11));
  ASSERT_EQ(first.posted.size(), 3u);
  EXPECT_EQ(first.posted[2].parts, 3);
  EXPECT_EQ(first.posted[2].subject, "NEWS / 3");

  RecordedReport again = Import(Lines(11));
  EXPECT_TRUE(again.posted.empty());
  ASSERT_EQ(again.repeated.size(), 1u);
  EXPECT_EQ(again.repeated[0].number, first.posted[0].number);
  EXPECT_EQ(again.repeated[0].parts, 3);
  EXPECT_EQ(HighestNumber(), 4);

  // The first two parts alone: the same parts, but the text posted before
  // went on.
  RecordedReport shorter = Import(Lines(8));
  ASSERT_EQ(shorter.posted.size(), 2u);
  EXPECT_EQ(shorter.posted[0].number, 5);
  EXPECT_EQ(HighestNumber(), 6);

  // A text that grew: its first parts are the same as before, held back and
  // then posted with the rest, in order.
  RecordedReport longer = Import(Lines(14));
  ASSERT_EQ(longer.posted.size(), 4u);
  for (size_t i = 0; i < longer.posted.size(); ++i) {
    EXPECT_EQ(longer.posted[i].number, 7 + static_cast<int32_t>(i));
    EXPECT_EQ(longer.posted[i].part, static_cast<int>(i) + 1);
    EXPECT_EQ(longer.posted[i].parts, 4);
  }
  EXPECT_EQ(HighestNumber(), 10);
  // Its last part points to its own first one.
  const std::string base = ReadHostFile(bbs_->MessageBaseFile(0));
  const size_t last = base.rfind("NEWS / 4");
  ASSERT_NE(last, std::string::npos);
  const auto* header = reinterpret_cast<const uint8_t*>(base.data()) + last - 83;
  EXPECT_EQ(DecodeMbfInteger(header + 5), 7);
  EXPECT_NE(base.find("L14"), std::string::npos);
}

}  // namespace
}  // namespace quill
