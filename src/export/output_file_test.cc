/*
 * Tests that the output file is appended to or cut to length 0 as asked, is created when missing,
 * and is refused with kNotFound in a missing directory. Also tests that the archiver gets its
 * command verbatim plus the quoted path.
 */
#include "export/output_file.h"

#include <gtest/gtest.h>

#include "sample/host_files.h"
#include "support/file_results.h"
#include "support/test_host.h"

namespace quill {
namespace {

using testing::TestHost;

TEST(OutputFileTest, ReplacesOrAppends) {
  TempDir dir;
  TestHost test;
  std::string path = dir.Join("out.txt");
  WriteHostFile(path, "old\r\n");
  {
    auto file = OpenOutputFile(test.host.files, path, /*appendOutput=*/true);
    ASSERT_TRUE(file);
    ASSERT_TRUE((*file)->Append("new\r\n", 5).ok());
  }
  EXPECT_EQ(ReadHostFile(path), "old\r\nnew\r\n");
  {
    auto file = OpenOutputFile(test.host.files, path, /*appendOutput=*/false);
    ASSERT_TRUE(file);
  }
  EXPECT_EQ(ReadHostFile(path), "");
  std::string missing = dir.Join("created.txt");
  EXPECT_TRUE(OpenOutputFile(test.host.files, missing, /*appendOutput=*/true));
  EXPECT_TRUE(HostFileExists(missing));
  EXPECT_EQ(OpenOutputFile(test.host.files, dir.Join("no/such/dir.txt"), false).status().kind(),
            FailureKind::kNotFound);
}

TEST(OutputFileTest, ArchiverGetsTheCommandAsTypedAndTheQuotedPath) {
  TempDir dir;
  TestHost test;
  test.host.keyboard.StartWatching();
  std::string path = dir.Join("My Out's.txt");
  RunArchiver(test.host, "zip -m Arc", path);
  ASSERT_EQ(test.shell.commands.size(), 1u);
  // The path is put in single quotes, and its own apostrophe becomes '\'' (close, escaped quote,
  // reopen), so the blank and the quote reach the archiver as one argument.
  EXPECT_EQ(test.shell.commands[0], "zip -m Arc '" + dir.path() + "/My Out'\\''s.txt'");
  // The keyboard was watched before the call, so this shows RunArchiver stopped it.
  EXPECT_FALSE(test.keyboard.watching);
}

}  // namespace
}  // namespace quill
