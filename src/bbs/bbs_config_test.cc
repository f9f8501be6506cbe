/*
 * Tests how the BBS configuration is read and resolved. NormalizePath forms a path against a home
 * directory. ReadConfig picks fixed lines out of a PCBOARD.DAT written to a temporary directory.
 * NormalizeConfigPaths and MakeWorkDirHome resolve the configured paths and then make the work
 * directory the home, and LocateConfig finds the configuration through the environment. Every
 * ReadConfig test builds its file with ConfigText, so a field that falls back to the default text
 * shows which line it came from ("L29" for the 29th line).
 */
#include "bbs/bbs_config.h"

#include <gtest/gtest.h>

#include <map>

#include "support/direct_file_system.h"
#include "support/host_doubles.h"
#include "sample/host_files.h"

namespace quill {
namespace {

// Only a drive-letter path is kept as given. Every other form, including a leading "..\\" or a
// leading backslash, is appended to the home as written, and a leading ".\\" is dropped. An empty
// home leaves the input unchanged.
TEST(NormalizePathTest, FormsAgainstHome) {
  struct Case {
    const char* input;
    const char* result;
  };
  const Case cases[] = {
      {"CNAMES", "C:\\PCB\\CNAMES"},
      {".\\MAIN\\USERS", "C:\\PCB\\MAIN\\USERS"},
      {"..\\DATA\\USERS", "C:\\PCB\\..\\DATA\\USERS"},
      {"D:\\BBS\\USERS", "D:\\BBS\\USERS"},
      {"\\BBS\\USERS", "C:\\PCB\\\\BBS\\USERS"},
      {"", "C:\\PCB\\"},
  };
  // Streaming c.input makes a failing case name itself.
  for (const Case& c : cases) EXPECT_EQ(NormalizePath(c.input, "C:\\PCB\\"), c.result) << c.input;
  EXPECT_EQ(NormalizePath("CNAMES", ""), "CNAMES");
}

// A PCBOARD.DAT whose line n reads "L<n>", with chosen lines replaced.
std::string ConfigText(int line_count, const std::map<int, std::string>& lines) {
  std::string text;
  for (int n = 1; n <= line_count; ++n) {
    auto it = lines.find(n);
    // Every line ends in CR LF; a line given in `lines` replaces the default "L<n>" text.
    text += (it != lines.end() ? it->second : "L" + std::to_string(n)) + "\r\n";
  }
  return text;
}

// Writes `content` to a fresh PCBOARD.DAT in a temporary directory, points configPath at it and
// reads it through the host file system, so the returned config holds only what ReadConfig set
// over the defaults.
BbsConfig Read(const std::string& content) {
  TempDir dir;
  WriteHostFile(dir.Join("PCBOARD.DAT"), content);
  DirectFileSystem files;
  BbsConfig config;
  config.configPath = dir.Join("PCBOARD.DAT");
  ReadConfig(files, config);
  return config;
}

TEST(ReadConfigTest, TakesItsLines) {
  // The 28th line is the user index directory, the 29th the users file, the 31st the conference
  // names file, the 109th the message line limit (leading blanks allowed), the 179th the work
  // directory and the 180th the users information file.
  BbsConfig config = Read(ConfigText(200, {{28, "C:\\PCB\\NDX"}, {109, "  250"}}));
  EXPECT_EQ(config.userIndexDir, "C:\\PCB\\NDX");
  EXPECT_EQ(config.usersFile, "L29");
  EXPECT_EQ(config.conferenceNamesFile, "L31");
  EXPECT_EQ(config.maxMessageLines, 250);
  EXPECT_EQ(config.workDir, "L179");
  EXPECT_EQ(config.usersInfoFile, "L180");
}

TEST(ReadConfigTest, LineLimitVariants) {
  // A zero, empty or non-numeric limit falls back to 32000; a fraction is rounded, so 99.5 gives
  // 100.
  EXPECT_EQ(Read(ConfigText(200, {{109, "0"}})).maxMessageLines, 32000);
  EXPECT_EQ(Read(ConfigText(200, {{109, ""}})).maxMessageLines, 32000);
  EXPECT_EQ(Read(ConfigText(200, {{109, "NONE"}})).maxMessageLines, 32000);
  EXPECT_EQ(Read(ConfigText(200, {{109, "99.5"}})).maxMessageLines, 100);
}

TEST(ReadConfigTest, ShortFileRepeatsItsLastLine) {
  BbsConfig config = Read(ConfigText(100, {{100, "120"}}));
  EXPECT_EQ(config.maxMessageLines, 120);
  EXPECT_EQ(config.workDir, "120");
  EXPECT_EQ(config.usersInfoFile, "120");
  EXPECT_EQ(config.userIndexDir, "L28");
}

TEST(ReadConfigTest, LineSeparatorFromLine208) {
  struct Case {
    int lineCount;
    std::string line208;
    char separator;
  };
  const Case cases[] = {
      {208, "-1", '\r'},    // YES, as the BBS stores it
      {220, "-1 ", '\r'},   // trailing blank
      {208, "1", '\r'},     // any number but 0
      {208, "0", '\xE3'},   // NO
      {208, "", '\xE3'},    // no number
      {207, "-1", '\xE3'},  // no line 208: written by an older version
  };
  for (const Case& c : cases) {
    // Both the 208th line and the last line get the tested text, so the 207-line file would give
    // CR if its last line stood in for the missing 208th.
    EXPECT_EQ(
        Read(ConfigText(c.lineCount, {{208, c.line208}, {c.lineCount, c.line208}})).lineSeparator,
        c.separator)
        << c.lineCount << " " << c.line208;
  }
  // A short file's last line stands in for lines up to 180, never for 208.
  EXPECT_EQ(Read(ConfigText(100, {{100, "-1"}})).lineSeparator, '\xE3');
}

// An unopenable file leaves the paths empty, the line limit at 32000 and the separator at 0xE3.
TEST(ReadConfigTest, MissingFileLeavesPathsEmpty) {
  DirectFileSystem files;
  BbsConfig config;
  config.configPath = "/nonexistent/PCBOARD.DAT";
  ReadConfig(files, config);
  EXPECT_EQ(config.usersFile, "");
  EXPECT_EQ(config.maxMessageLines, 32000);
  EXPECT_EQ(config.lineSeparator, '\xE3');
}

TEST(ConfigPathsTest, NormalisedThenWorkDirBecomesHome) {
  BbsConfig config;
  config.homeDir = "C:\\PCB\\";
  config.conferenceNamesFile = "CNAMES";
  config.usersFile = ".\\MAIN\\USERS";
  config.usersInfoFile = "D:\\BBS\\USERS.INF";
  config.userIndexDir = "MAIN\\";
  config.workDir = "..\\WORK";
  // Each of the five paths is resolved against homeDir as NormalizePath resolves it, so a
  // drive-letter path stays unchanged.
  NormalizeConfigPaths(config);
  EXPECT_EQ(config.conferenceNamesFile, "C:\\PCB\\CNAMES");
  EXPECT_EQ(config.usersFile, "C:\\PCB\\MAIN\\USERS");
  EXPECT_EQ(config.usersInfoFile, "D:\\BBS\\USERS.INF");
  EXPECT_EQ(config.userIndexDir, "C:\\PCB\\MAIN\\");
  EXPECT_EQ(config.workDir, "C:\\PCB\\..\\WORK");

  // A trailing backslash is added to the work directory and to the user index directory only where
  // one is missing, and the work directory then becomes the home.
  MakeWorkDirHome(config);
  EXPECT_EQ(config.workDir, "C:\\PCB\\..\\WORK\\");
  EXPECT_EQ(config.userIndexDir, "C:\\PCB\\MAIN\\");  // already ended in one
  EXPECT_EQ(config.homeDir, "C:\\PCB\\..\\WORK\\");
}

TEST(LocateConfigTest, EnvironmentAndCurrentDirectory) {
  DirectFileSystem files;
  FakeEnvironment environment;
  BbsConfig config;
  environment.variables = {{"PCBDAT", "X:\\NONE\\PCBOARD.DAT"}, {"PCBDRIVE", "C:"},
                           {"PCBDIR", "\\PCB"}};
  // PCBDAT is taken as the configuration path even though no such file exists; PCBDRIVE, PCBDIR
  // and a trailing backslash together give the home.
  LocateConfig(environment, files, config);
  EXPECT_EQ(config.configPath, "X:\\NONE\\PCBOARD.DAT");
  EXPECT_EQ(config.homeDir, "C:\\PCB\\");

  environment.variables.clear();
  // With no variables set, both fields are overwritten with empty values rather than left from the
  // previous call.
  LocateConfig(environment, files, config);
  EXPECT_EQ(config.homeDir, "");
  EXPECT_EQ(config.configPath, "");  // no pcboard.dat in the test's directory
}

}  // namespace
}  // namespace quill
