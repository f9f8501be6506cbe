// Message bases written by two writers at once: the BBS (the stand-in
// bbs_writer, which locks the base as the BBS does) and another writer.
// Every message of both must be in the base exactly once, and the base must
// pass the checker.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "gtest/gtest.h"
#include "msgbase/index_record.h"
#include "msgbase/message_header.h"
#include "platform/shell.h"
#include "sample/host_files.h"
#include "support/built_program.h"
#include "support/direct_file_system.h"
#include "support/file_results.h"

namespace quill {
namespace {

using testing::BuiltProgramPath;

// Subject of every message of the base, by sender, in base order.
std::map<std::string, std::vector<std::string>> SubjectsBySender(const std::string& base_path) {
  DirectFileSystem files;
  std::map<std::string, std::vector<std::string>> subjects;
  std::unique_ptr<File> base = OpenedOrNull(files.Open(base_path, OpenMode::kRead));
  std::unique_ptr<File> index = OpenedOrNull(files.Open(base_path + ".idx", OpenMode::kRead));
  if (base == nullptr || index == nullptr) return subjects;
  for (int64_t offset = 0; offset < testing::Count(index->Length());
       offset += IndexRecord::kEncodedLength) {
    uint8_t record_bytes[IndexRecord::kEncodedLength];
    testing::Count(index->ReadAt(offset, record_bytes, sizeof record_bytes));
    const IndexRecord record = *IndexRecord::DecodeFrom(record_bytes, sizeof record_bytes);
    uint8_t header_bytes[MessageHeader::kEncodedLength];
    testing::Count(base->ReadAt(record.headerOffset, header_bytes, sizeof header_bytes));
    const MessageHeader header = *MessageHeader::DecodeFrom(header_bytes, sizeof header_bytes);
    std::string from = header.fromName.Raw();
    from.erase(from.find_last_not_of(' ') + 1);
    std::string subject = header.subject.Raw();
    subject.erase(subject.find_last_not_of(' ') + 1);
    subjects[from].push_back(subject);
  }
  return subjects;
}

std::vector<std::string> NumberedSubjects(const std::string& name, int count) {
  std::vector<std::string> subjects;
  for (int k = 1; k <= count; ++k) subjects.push_back(name + " " + std::to_string(k));
  return subjects;
}

int64_t CheckProblems(const std::string& base_path) {
  DirectFileSystem files;
  return CheckMessageBase(files, base_path,
                          [](const std::string& problem) { ADD_FAILURE() << problem; })
      .problems;
}

TEST(ConcurrentWritersTest, TwoLockingWritersKeepEveryMessage) {
  TempDir dir;
  const std::string base = dir.Join("MSGS");
  const std::string writer = BuiltProgramPath("bbs_writer") + " " + QuoteForShell(base);
  testing::ProgramOutcome outcome = testing::RunProgram(
      "sh -c " +
          QuoteForShell(writer + " 300 BBS & " + writer + " 300 OTHER; s=$?; wait $! && exit $s"),
      {});
  ASSERT_EQ(outcome.exitStatus, 0);
  std::map<std::string, std::vector<std::string>> subjects = SubjectsBySender(base);
  EXPECT_EQ(subjects["BBS"], NumberedSubjects("BBS", 300));
  EXPECT_EQ(subjects["OTHER"], NumberedSubjects("OTHER", 300));
  EXPECT_EQ(CheckProblems(base), 0);
}

}  // namespace
}  // namespace quill
