// Imports whose file operations fail: every operation of a run, one after
// the other, fails once (a full disk, an I/O error, a lock not granted), and
// every write once more half done. Whatever fails, the conference's message
// base and index must pass the checker and hold exactly the messages
// appended before the failure, byte for byte as a run without failure
// writes them: what was written before the run stays as it was, and no
// message is half there.
#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "export/export_driver.h"
#include "gtest/gtest.h"
#include "import/import_driver.h"
#include "run/run_end.h"
#include "run/run_main.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/direct_file_system.h"
#include "support/fault_file_system.h"
#include "support/test_host.h"

namespace quill {
namespace {

// A file system whose `nth` write (WriteAt or Append, counted from 1) writes
// the first half of its bytes and then fails, as a disk that fills up in the
// middle of a write.
class TornWriteFileSystem : public FileSystemWrapper {
 public:
  TornWriteFileSystem(FileSystem& target, int64_t nth) : FileSystemWrapper(target), nth_(nth) {}

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override {
    Result<std::unique_ptr<File>> file = FileSystemWrapper::Open(path, mode);
    if (!file) return file.status();
    return std::unique_ptr<File>(std::make_unique<TornWriteFile>(*this, std::move(*file)));
  }

 private:
  class TornWriteFile : public FileWrapper {
   public:
    TornWriteFile(TornWriteFileSystem& files, std::unique_ptr<File> target)
        : FileWrapper(std::move(target)), files_(files) {}
    Status WriteAt(int64_t offset, const void* data, size_t n) override {
      if (!files_.TearsNextWrite()) return FileWrapper::WriteAt(offset, data, n);
      (void)FileWrapper::WriteAt(offset, data, n / 2);
      return Full();
    }
    Status Append(const void* data, size_t n) override {
      if (!files_.TearsNextWrite()) return FileWrapper::Append(data, n);
      (void)FileWrapper::Append(data, n / 2);
      return Full();
    }
    static Status Full() {
      return Status::Error("torn write: cannot be written", ENOSPC, FailureKind::kNoSpace);
    }

   private:
    TornWriteFileSystem& files_;
  };

  bool TearsNextWrite() { return ++writes_ == nth_; }

  int64_t nth_;
  int64_t writes_ = 0;
};

Status NoExport(Run&) { return Status(); }

class ImportFaultsTest : public ::testing::Test {
 protected:
  ImportFaultsTest()
      : bbs_(dir_.Join("BBS"),
             {.conferences = {{.name = "MAIN",
                               .messages = {{.lines = {"BEFORE 1"}}, {.lines = {"BEFORE 2"}}}}},
              .users = {{.name = "THE SYSOP", .flagSet5 = {0}},
                        {.name = "JOHN DOE", .flagSet5 = {0}}},
              .maxMessageLines = 6}) {
    // Three files: one message, two parts (a long subject gives each a
    // SUBJECT extended header), one message with the tagline.
    std::string list;
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"ONE.TXT", "FIRST FILE\r\n"},
        {"TWO.TXT", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"},
        {"THREE.TXT", "LAST FILE\r\n"}};
    for (const auto& [name, text] : inputs) {
      WriteHostFile(dir_.Join(name), text);
      list += name + "\r\n";
    }
    WriteHostFile(dir_.Join("LIST.TXT"), list);
    WriteHostFile(dir_.Join("TAGS.TXT"), "--- TAGLINE\r\n");
    for (const auto& [name, value] : bbs_.environment()) test_.environment.variables[name] = value;
    base_before_ = ReadHostFile(Base());
    index_before_ = ReadHostFile(Index());
  }

  std::string Base() const { return bbs_.MessageBaseFile(0); }
  std::string Index() const { return bbs_.MessageIndexFile(0); }

  // Puts the base and index back as the tree built them and removes what
  // the last run left in the current directory.
  void Reset() {
    WriteHostFile(Base(), base_before_);
    WriteHostFile(Index(), index_before_);
    std::remove(dir_.Join("quillpcb.log").c_str());
  }

  int Import(FileSystem& files) {
    Host host = test_.host;
    Host faulty{files,      host.console,     host.keyboard, host.signals,
                host.clock, host.environment, host.shell,    host.errors};
    return RunMain(faulty,
                   "I -C0 -S\"A SUBJECT OF MORE THAN TWENTY-FIVE CHARACTERS\" -T\"JOHN DOE\" "
                   "-I@TAGS.TXT @LIST.TXT",
                   {ImportMessages, NoExport});
  }

  // The base and index as a run without failure leaves them.
  void ImportWithoutFailure() {
    Reset();
    ASSERT_EQ(Import(test_.direct_files), kExitCompleted);
    base_after_ = ReadHostFile(Base());
    index_after_ = ReadHostFile(Index());
    ASSERT_EQ(index_after_.size(), index_before_.size() + 4 * 64);  // four messages appended
  }

  // The base and index hold what they held before the run, then whole
  // messages of the run without failure, in its order (a failure may end the
  // run early or skip an input file), and nothing else; the checker finds
  // nothing wrong.
  // The import keeps its text in memory: no work file is left behind.
  void ExpectWholeMessagesOnly(const std::string& fault) {
    const std::string base = ReadHostFile(Base());
    const std::string index = ReadHostFile(Index());
    DirectFileSystem files;
    CheckMessageBase(files, Base(), [&](const std::string& problem) {
      ADD_FAILURE() << fault << ": " << problem;
    });
    // The header's numbers are checked against the index by the checker;
    // every other header byte is as before the run.
    EXPECT_EQ(base.substr(12, 116), base_before_.substr(12, 116)) << fault;
    EXPECT_EQ(base.substr(128, base_before_.size() - 128), base_before_.substr(128)) << fault;
    EXPECT_EQ(index.substr(0, index_before_.size()), index_before_) << fault;
    EXPECT_TRUE(IsSubsequence(Appended(base, base_before_.size(), 128, 9, {1, 8}),
                              Appended(base_after_, base_before_.size(), 128, 9, {1, 8})))
        << fault;
    EXPECT_TRUE(IsSubsequence(Appended(index, index_before_.size(), 64, -1, {0, 8}),
                              Appended(index_after_, index_before_.size(), 64, -1, {0, 8})))
        << fault;
    EXPECT_FALSE(HostFileExists(dir_.Join("temp.fgo"))) << fault;
  }

  // The records appended behind the first `from` bytes of a file of records
  // of `unit` bytes; a record's length in units is at `count_at`, or 1 when
  // that is -1. The bytes of `numbers` (offset, length) are blanked, so that
  // records that differ only in message number and position compare equal.
  static std::vector<std::string> Appended(const std::string& file, size_t from, size_t unit,
                                           int count_at, std::pair<size_t, size_t> numbers) {
    std::vector<std::string> records;
    for (size_t at = from; at < file.size();) {
      size_t units = count_at < 0 ? 1 : static_cast<uint8_t>(file[at + count_at]);
      std::string record = file.substr(at, std::max<size_t>(units, 1) * unit);
      record.replace(numbers.first, numbers.second, numbers.second, '\0');
      records.push_back(record);
      at += std::max<size_t>(units, 1) * unit;
    }
    return records;
  }

  static bool IsSubsequence(const std::vector<std::string>& part,
                            const std::vector<std::string>& whole) {
    auto next = whole.begin();
    for (const std::string& record : part) {
      next = std::find(next, whole.end(), record);
      if (next == whole.end()) return false;
      ++next;
    }
    return true;
  }

  TempDir dir_;
  testing::CurrentDirectoryScope cwd_{dir_.path()};
  BbsTree bbs_;
  testing::TestHost test_;
  std::string base_before_, index_before_, base_after_, index_after_;
};

TEST_F(ImportFaultsTest, EachOperationFailingOnce) {
  ImportWithoutFailure();
  FaultInjectionFileSystem counting(test_.direct_files);
  Reset();
  ASSERT_EQ(Import(counting), kExitCompleted);
  const FileOperation kinds[] = {
      FileOperation::kOpen,   FileOperation::kRead,     FileOperation::kWrite,
      FileOperation::kLength, FileOperation::kTruncate, FileOperation::kSync,
      FileOperation::kDelete, FileOperation::kLock,     FileOperation::kExamine};
  int64_t runs = 0;
  for (FileOperation kind : kinds) {
    const int64_t count = counting.Count(kind);
    for (int64_t nth = 1; nth <= count; ++nth) {
      Reset();
      FaultInjectionFileSystem faulty(test_.direct_files);
      faulty.FailNth(kind, nth, FailureKind::kNoSpace);
      const int status = Import(faulty);
      EXPECT_TRUE(status == kExitCompleted || status == kExitItemErrorsLogged ||
                  status == kExitFatalMessage);
      ExpectWholeMessagesOnly("operation " + std::to_string(static_cast<int>(kind)) + " #" +
                              std::to_string(nth));
      ++runs;
    }
  }
  EXPECT_GT(counting.Count(FileOperation::kWrite), 10);
  // The looks at the host before files are touched (is a base a FIFO, is it
  // another file of the BBS) go through the file system too.
  EXPECT_GT(counting.Count(FileOperation::kExamine), 0);
  EXPECT_GT(runs, 50);
}

TEST_F(ImportFaultsTest, EachWriteTornOnce) {
  ImportWithoutFailure();
  FaultInjectionFileSystem counting(test_.direct_files);
  Reset();
  ASSERT_EQ(Import(counting), kExitCompleted);
  for (int64_t nth = 1; nth <= counting.Count(FileOperation::kWrite); ++nth) {
    Reset();
    TornWriteFileSystem torn(test_.direct_files, nth);
    Import(torn);
    ExpectWholeMessagesOnly("write #" + std::to_string(nth) + " torn");
  }
}

}  // namespace
}  // namespace quill
