/*
 * Checks the overlay against a real POSIX file system whose drive C is a scratch directory. Each
 * test changes files through the overlay and reads them back through it, often under another
 * spelling or from another handle. It then compares the host tree or file with what it was before,
 * to show that nothing on disk moved. Members start in the order they are declared: `environment_`
 * needs `tree_`, `host_` needs `environment_`, and `overlay_` needs `host_` and `clock_`. The
 * constructor body writes the host files before any test runs.
 */
#include "platform/overlay_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "platform/posix_file_system.h"
#include "sample/host_files.h"
#include "support/file_results.h"
#include "support/host_doubles.h"

namespace quill {
namespace {

// The overlay over the real file system of a scratch drive C holding
// C:\PCB\BASE (10000 bytes, "0123456789" over and over) and C:\PCB\NOTE.
class OverlayFileSystemTest : public ::testing::Test {
 protected:
  OverlayFileSystemTest() {
    // 10000 bytes cover pages 0 to 2 of 4096 bytes each; page 2 holds only bytes 8192 to 9999.
    for (int i = 0; i < 1000; ++i) base_ += "0123456789";
    // The host names are mixed case while the tests open "C:\PCB\BASE"; PosixFileSystem matches
    // them.
    WriteHostFile(tree_.Join("c/Pcb/Base"), base_);
    WriteHostFile(tree_.Join("c/Pcb/Note"), "note");
  }

  static FakeEnvironment WithDriveC(const std::string& directory) {
    FakeEnvironment environment;
    environment.variables["QUILLPCB_DRIVE_C"] = directory;
    return environment;
  }

  std::unique_ptr<File> Open(std::string_view path, OpenMode mode) {
    Result<std::unique_ptr<File>> file = overlay_.Open(path, mode);
    // A failure is recorded but not fatal; callers ASSERT on the nullptr.
    EXPECT_TRUE(file) << path << ": " << file.status().message();
    return file ? std::move(*file) : nullptr;
  }

  // The whole content of `path` as read through the overlay.
  std::string Read(std::string_view path) {
    std::unique_ptr<File> file = Open(path, OpenMode::kRead);
    if (file == nullptr) return "<missing>";
    // The buffer is sized from Length, and ReadAt must return that same count, so a short read
    // shows as a mismatch.
    std::string bytes(static_cast<size_t>(testing::Count(file->Length())), '\0');
    EXPECT_EQ(testing::Count(file->ReadAt(0, bytes.data(), bytes.size())),
              testing::Count(file->Length()));
    return bytes;
  }

  // The host's files, as bytes, whatever their names.
  std::map<std::string, std::string> HostTree() const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree_.path())) {
      // A directory is recorded as "dir", so a directory that is made or removed changes the map
      // too.
      tree[entry.path().string()] = entry.is_regular_file() ? ReadHostFile(entry.path()) : "dir";
    }
    return tree;
  }

  TempDir tree_;
  std::string base_;
  FakeEnvironment environment_ = WithDriveC(tree_.Join("c"));
  PosixFileSystem host_{environment_};
  FakeClock clock_;
  OverlayFileSystem overlay_{host_, clock_};
};

TEST_F(OverlayFileSystemTest, WritesAreReadBackAndNeverReachTheHost) {
  const auto before = HostTree();
  {
    std::unique_ptr<File> base = Open("C:\\PCB\\BASE", OpenMode::kReadWrite);
    ASSERT_NE(base, nullptr);
    // Across a page boundary, and beyond the end.
    EXPECT_TRUE(base->WriteAt(4094, "ABCD", 4).ok());
    EXPECT_TRUE(base->Append("END", 3).ok());
    // Append ended at 10003, so bytes 10003 to 10009 stay zero and the length becomes 10011.
    EXPECT_TRUE(base->WriteAt(10010, "Z", 1).ok());
    EXPECT_EQ(testing::Count(base->Length()), 10011);
    // Granted because the handle can write; no lock is taken on the host.
    EXPECT_TRUE(base->TryLockRange(16, 6));
    EXPECT_TRUE(base->Sync().ok());
  }
  std::string expected = base_;
  expected.replace(4094, 4, "ABCD");
  expected += "END";
  expected += std::string(7, '\0') + "Z";
  // Another spelling of the path, and another handle, read the changed file.
  EXPECT_EQ(Read("c:/pcb/base"), expected);

  {
    std::unique_ptr<File> created = Open("C:\\PCB\\NEW.IDX", OpenMode::kReadWriteCreate);
    ASSERT_NE(created, nullptr);
    // A new node has no host bytes: page 0 is zero-filled, and the length becomes 70.
    EXPECT_TRUE(created->WriteAt(64, "record", 6).ok());
  }
  EXPECT_EQ(Read("C:\\PCB\\NEW.IDX"), std::string(64, '\0') + "record");
  // A file the overlay made is found whatever the case of its letters.
  EXPECT_EQ(Read("c:\\pcb\\new.idx"), std::string(64, '\0') + "record");
  {
    std::unique_ptr<File> log = Open("C:\\PCB\\NOTE", OpenMode::kAppend);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->WriteAt(0, "!", 1).ok());                  // opened for appending: at the end
    EXPECT_EQ(testing::Count(log->ReadAt(0, nullptr, 0)), -1);  // and not for reading
  }
  EXPECT_EQ(Read("C:\\PCB\\NOTE"), "note!");
  {
    // The node already holds "note!" (length 5), so the open cuts it to 0 and the Append lands at
    // offset 0.
    std::unique_ptr<File> output = Open("C:\\PCB\\NOTE", OpenMode::kWriteTruncate);
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->Append("new", 3).ok());
  }
  EXPECT_EQ(Read("C:\\PCB\\NOTE"), "new");

  EXPECT_EQ(HostTree(), before);
  // The entries are BASE, NEW.IDX and NOTE; NOTE was opened twice but keeps one entry.
  EXPECT_EQ(overlay_.ChangedPaths().size(), 3u);
}

TEST_F(OverlayFileSystemTest, CutFilesHideTheHostBytesBeyondTheCut) {
  {
    std::unique_ptr<File> base = Open("C:\\PCB\\BASE", OpenMode::kReadWrite);
    ASSERT_NE(base, nullptr);
    // Page 1 is made here and holds the W at byte 5000.
    EXPECT_TRUE(base->WriteAt(5000, "W", 1).ok());
    // Pages from index 2 are dropped, page 1 is zeroed from offset 4 (so the W is gone), and
    // hostShown becomes 4100.
    EXPECT_TRUE(base->Truncate(4100).ok());
    EXPECT_TRUE(base->Truncate(8200).ok());
    // Page 2 starts at 8192, past hostShown, so it starts as zeros; 4100 + 4099 + 1 gives 8200
    // bytes.
    EXPECT_TRUE(base->WriteAt(8199, "Y", 1).ok());
  }
  EXPECT_EQ(Read("C:\\PCB\\BASE"), base_.substr(0, 4100) + std::string(4099, '\0') + "Y");
  EXPECT_EQ(ReadHostFile(tree_.Join("c/Pcb/Base")), base_);
}

TEST_F(OverlayFileSystemTest, DeletedFilesAreMissingForLaterOpensOnly) {
  // Opened before any change, so this is a handle on the host's file; Delete only leaves a null
  // entry, so this handle keeps reading the host.
  std::unique_ptr<File> earlier = Open("C:\\PCB\\NOTE", OpenMode::kRead);
  ASSERT_NE(earlier, nullptr);
  EXPECT_TRUE(overlay_.Delete("C:\\PCB\\NOTE").ok());
  // A null entry with a mode that does not create gives kNotFound without asking the host.
  EXPECT_EQ(overlay_.Open("C:\\PCB\\NOTE", OpenMode::kRead).status().kind(),
            FailureKind::kNotFound);
  EXPECT_EQ(overlay_.Open("C:\\PCB\\NOTE", OpenMode::kReadWrite).status().kind(),
            FailureKind::kNotFound);
  EXPECT_EQ(overlay_.ModificationTime("C:\\PCB\\NOTE").status().kind(), FailureKind::kNotFound);
  EXPECT_EQ(overlay_.Delete("C:\\PCB\\NOTE").kind(), FailureKind::kNotFound);
  char bytes[4];
  EXPECT_EQ(testing::Count(earlier->ReadAt(0, bytes, 4)), 4);
  EXPECT_EQ(std::string(bytes, 4), "note");
  // Made again, it starts empty.
  ASSERT_NE(Open("C:\\PCB\\NOTE", OpenMode::kReadWriteCreate), nullptr);
  // The new node replaces the null entry and starts at length 0.
  EXPECT_EQ(Read("C:\\PCB\\NOTE"), "");
  // The overlay knows nothing of GONE, so the host's ModificationTime failure is returned.
  EXPECT_EQ(overlay_.Delete("C:\\PCB\\GONE").kind(), FailureKind::kNotFound);
  EXPECT_EQ(ReadHostFile(tree_.Join("c/Pcb/Note")), "note");
}

TEST_F(OverlayFileSystemTest, AReaderOpenedBeforeAChangeReadsTheChange) {
  std::unique_ptr<File> reader = Open("C:\\PCB\\NOTE", OpenMode::kRead);
  ASSERT_NE(reader, nullptr);
  // A handle opened for reading refuses writes with EBADF.
  EXPECT_FALSE(reader->WriteAt(0, "x", 1).ok());
  {
    // This open registers the node under the same key in fromHost_, and the earlier reader looks
    // there on every call.
    std::unique_ptr<File> writer = Open("C:\\PCB\\NOTE", OpenMode::kReadWrite);
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(writer->WriteAt(0, "vote", 4).ok());
  }
  char bytes[4];
  EXPECT_EQ(testing::Count(reader->ReadAt(0, bytes, 4)), 4);
  EXPECT_EQ(std::string(bytes, 4), "vote");
}

TEST_F(OverlayFileSystemTest, OpensFailAsTheyWouldOnTheHost) {
  // A missing directory, a file in place of one, a directory in place of the file.
  EXPECT_EQ(overlay_.Open("C:\\NONE\\OUT.TXT", OpenMode::kWriteTruncate).status().kind(),
            FailureKind::kNotFound);
  // Each of these failures comes from the host's CheckWritable or Open before any entry is made,
  // which is why ChangedPaths stays empty.
  EXPECT_EQ(overlay_.Open("C:\\PCB\\NOTE\\OUT.TXT", OpenMode::kReadWriteCreate).status().kind(),
            FailureKind::kNotFound);
  EXPECT_EQ(overlay_.Open("C:\\PCB", OpenMode::kAppend).status().kind(), FailureKind::kAccess);
  EXPECT_EQ(overlay_.Open("C:\\PCB\\MISSING", OpenMode::kReadWrite).status().kind(),
            FailureKind::kNotFound);
  // No variable maps drive D, so KeyOf fails at HostPath.
  EXPECT_EQ(overlay_.Open("D:\\X", OpenMode::kWriteTruncate).status().kind(),
            FailureKind::kUnmappedDrive);
  const Status missing = overlay_.CheckWritable("C:\\NONE\\OUT.TXT");
  EXPECT_EQ(missing.systemError(), ENOENT);
  // The directory exists, so a missing file in it may be created.
  EXPECT_TRUE(overlay_.CheckWritable("C:\\PCB\\OUT.TXT").ok());
  EXPECT_TRUE(overlay_.ChangedPaths().empty());
}

TEST_F(OverlayFileSystemTest, ChangedFilesTakeTheClocksTime) {
  const Result<FileTime> host_time = overlay_.ModificationTime("C:\\PCB\\NOTE");
  ASSERT_TRUE(host_time);
  // The test needs the fake clock to differ from the host file's time, or the later checks would
  // prove nothing.
  EXPECT_NE(host_time->epochSeconds, clock_.epoch_seconds);
  {
    std::unique_ptr<File> note = Open("C:\\PCB\\NOTE", OpenMode::kReadWrite);
    ASSERT_NE(note, nullptr);
    // Opening for writing sets no time; `modified` stays unset until a change, so the host's time
    // shows.
    EXPECT_EQ(overlay_.ModificationTime("C:\\PCB\\NOTE")->epochSeconds, host_time->epochSeconds);
    EXPECT_TRUE(note->Append("!", 1).ok());
  }
  const Result<FileTime> changed = overlay_.ModificationTime("C:\\PCB\\NOTE");
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->epochSeconds, clock_.epoch_seconds);
  EXPECT_EQ(changed->year, clock_.now.year);
  EXPECT_EQ(changed->minute, clock_.now.minute);
}

// An exclusive create takes only a name nothing has: not a host file (nor a
// dangling link to one), not a file the overlay made; a name deleted in the
// overlay is free again. The host keeps every byte.
TEST_F(OverlayFileSystemTest, ExclusiveCreateTakesOnlyAFreeName) {
  // The link points nowhere; the host is examined without following links, so its name still
  // counts as taken.
  std::filesystem::create_symlink(tree_.Join("nowhere"), tree_.Join("c/Pcb/Link"));
  const std::map<std::string, std::string> before = HostTree();
  for (const char* taken : {"C:\\PCB\\NOTE", "C:\\PCB\\LINK"}) {
    Result<std::unique_ptr<File>> file = overlay_.Open(taken, OpenMode::kCreateNew);
    ASSERT_FALSE(file) << taken;
    EXPECT_EQ(file.status().kind(), FailureKind::kExists) << taken;
  }
  std::unique_ptr<File> made = Open("C:\\PCB\\NEW.000", OpenMode::kCreateNew);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Append("abc", 3).ok());
  // The entry's node is not null, so the name is taken without asking the host.
  EXPECT_EQ(overlay_.Open("C:\\PCB\\NEW.000", OpenMode::kCreateNew).status().kind(),
            FailureKind::kExists);
  EXPECT_EQ(Read("C:\\PCB\\NEW.000"), "abc");
  ASSERT_TRUE(overlay_.Delete("C:\\PCB\\NOTE").ok());
  // The deleted name has an entry with a null node, so it is free, and the host's NOTE is not
  // consulted.
  EXPECT_NE(Open("C:\\PCB\\NOTE", OpenMode::kCreateNew), nullptr);
  EXPECT_EQ(HostTree(), before);
}

}  // namespace
}  // namespace quill
