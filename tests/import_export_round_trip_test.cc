// Messages imported from text files and exported again without headers give
// back the files' lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_driver.h"
#include "import/import_driver.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/test_host.h"

namespace quill {
namespace {

using testing::CurrentDirectoryScope;
using testing::TestHost;

constexpr ModeDrivers kDrivers = {ImportMessages, ExportMessages};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The text lines of each message of a -NOH export: the lines up to the
// double line that closes it, without the last one, which holds the blank
// padding of the message's last block.
std::vector<std::vector<std::string>> ExportedTexts(const std::string& output) {
  const std::string doubleLine(79, '\xCD');
  std::vector<std::vector<std::string>> texts(1);
  for (const std::string& line : SplitLines(output)) {
    if (line == doubleLine) {
      texts.back().pop_back();
      texts.emplace_back();
    } else {
      texts.back().push_back(line);
    }
  }
  // Each double line is followed by the blank line that ends the message.
  for (size_t i = 1; i < texts.size(); ++i) texts[i].erase(texts[i].begin());
  texts.pop_back();
  return texts;
}

// On an ordinary board and on a "foreign" one (PCBOARD.DAT line 208), whose
// message lines end with CR and where 0xE3 is a letter.
TEST(ImportExportRoundTripTest, ExportWithoutHeadersGivesBackTheImportedLines) {
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign ? "foreign board" : "ordinary board");
    TempDir dir;
    CurrentDirectoryScope cwd(dir.path());
    BbsTree bbs({.conferences = {{.name = "MAIN"}},
                 .users = {{.name = "THE SYSOP", .flagSet5 = {0}}},
                 .maxMessageLines = 99,
                 .foreignBoard = foreign});
    TestHost test;
    for (const auto& [name, value] : bbs.environment()) test.environment.variables[name] = value;

    const std::string letters = foreign ? "bytes \x80\xE3\x9A kept" : "bytes \x80\x9A\xE1\xFE kept";
    const std::vector<std::string> one = {"Hello world", "", "  indented, trailing blanks   ",
                                          letters};
    std::vector<std::string> two;
    for (int i = 1; i <= 150; ++i) two.push_back("line " + std::to_string(i));
    const std::vector<std::string> three = {"no line break at the end"};
    auto join = [](const std::vector<std::string>& lines, const std::string& last) {
      std::string text;
      for (const std::string& line : lines) text += line + "\r\n";
      return text.substr(0, text.size() - 2) + last;
    };
    WriteHostFile(dir.Join("ONE.TXT"), join(one, "\r\n"));
    WriteHostFile(dir.Join("TWO.TXT"), join(two, "\n"));
    WriteHostFile(dir.Join("THREE.TXT"), join(three, ""));
    WriteHostFile(dir.Join("LIST.LST"), "ONE.TXT\r\nTWO.TXT\r\nTHREE.TXT\r\n");

    ASSERT_EQ(RunMain(test.host, "I -C0 @LIST.LST", kDrivers), kExitCompleted);
    ASSERT_EQ(RunMain(test.host, "O -C0 -MALL -NOH out.txt", kDrivers), kExitCompleted);

    // The first message as stored: each line ended by the board's separator.
    const char separator = foreign ? '\r' : '\xE3';
    std::string stored;
    for (const std::string& line : one) stored += line + separator;
    EXPECT_EQ(ReadHostFile(bbs.MessageBaseFile(0)).substr(256, stored.size()), stored);

    std::vector<std::vector<std::string>> texts = ExportedTexts(ReadHostFile(dir.Join("out.txt")));
    // TWO.TXT is longer than the BBS's 99 lines: a second part continues it.
    const std::vector<std::string> continued = {"(continued)", ""};
    std::vector<std::string> twoFirst(two.begin(), two.begin() + 99);
    std::vector<std::string> twoSecond = continued;
    twoSecond.insert(twoSecond.end(), two.begin() + 99, two.end());
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], one);
    EXPECT_EQ(texts[1], twoFirst);
    EXPECT_EQ(texts[2], twoSecond);
    EXPECT_EQ(texts[3], three);
  }
}

}  // namespace
}  // namespace quill
