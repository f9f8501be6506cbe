/*
 * Checks IdentifyFile against the host's own stat. A link and a "./" spelling give the same
 * identity, a copy with equal bytes gives another, and a missing file gives none. Two file system
 * roots with equal inode numbers must still differ, because their devices differ.
 */
#include "platform/file_identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "sample/host_files.h"
#include "support/direct_file_system.h"

namespace quill {
namespace {

TEST(FileIdentityTest, TheSameFileByAnyNameAndNoOther) {
  TempDir dir;
  WriteHostFile(dir.Join("USERS"), "users");
  // Same contents as USERS, so any difference in identity comes from the file and not from its
  // bytes.
  WriteHostFile(dir.Join("OTHER"), "users");
  std::filesystem::create_symlink(dir.Join("USERS"), dir.Join("link"));
  DirectFileSystem files;
  const std::optional<FileIdentity> users = IdentifyFile(files, dir.Join("USERS"));
  ASSERT_TRUE(users.has_value());
  struct stat status;
  // The identity must be exactly the device and inode that stat reports for the file.
  ASSERT_EQ(::stat(dir.Join("USERS").c_str(), &status), 0);
  EXPECT_EQ(users->device, static_cast<uint64_t>(status.st_dev));
  EXPECT_EQ(users->inode, static_cast<uint64_t>(status.st_ino));
  EXPECT_EQ(IdentifyFile(files, dir.Join("link")), users);
  EXPECT_EQ(IdentifyFile(files, dir.Join("./USERS")), users);
  EXPECT_NE(IdentifyFile(files, dir.Join("OTHER")), users);
  EXPECT_EQ(IdentifyFile(files, dir.Join("MISSING")), std::nullopt);
}

// Two files on different file systems may have the same inode number: the
// root directories of most Linux pseudo file systems are inode 1. Only the
// device tells them apart.
TEST(FileIdentityTest, SameInodeOnAnotherDeviceIsAnotherFile) {
  const char* const roots[] = {"/proc", "/sys", "/dev", "/dev/shm", "/run", "/"};
  std::optional<std::pair<std::string, std::string>> twins;
  for (const char* first : roots) {
    for (const char* second : roots) {
      struct stat a;
      struct stat b;
      // After the first pair is found, the remaining pairs are skipped. A root paired with itself
      // has the same device, so it never counts.
      if (twins || ::stat(first, &a) != 0 || ::stat(second, &b) != 0) continue;
      if (a.st_ino == b.st_ino && a.st_dev != b.st_dev) twins.emplace(first, second);
    }
  }
  // Which pseudo file systems are mounted depends on the host, so the test is skipped when no such
  // pair exists.
  if (!twins) GTEST_SKIP() << "no two file systems here whose roots share an inode number";
  DirectFileSystem files;
  const std::optional<FileIdentity> first = IdentifyFile(files, twins->first);
  const std::optional<FileIdentity> second = IdentifyFile(files, twins->second);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->inode, second->inode);
  EXPECT_NE(first, second) << twins->first << " and " << twins->second;
  // Equal inode numbers with different devices must compare unequal, whatever the host has
  // mounted.
  EXPECT_NE((FileIdentity{1, 7}), (FileIdentity{2, 7}));
}

}  // namespace
}  // namespace quill
