#include "import/attachments.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "import/short_name.h"
#include "msgbase/extended_header.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/file_probes.h"

namespace quill {
namespace {

constexpr int kStoredNameCount = 1000;
constexpr size_t kStemLength = 8;
constexpr size_t kCopyChunk = 64 * 1024;

std::string ThreeDigits(int number) {
  char text[4];
  std::snprintf(text, sizeof text, "%03d", number);
  return text;
}

// The directory as a prefix of file names: ends in a separator unless empty.
std::string DirectoryPrefix(std::string_view directory) {
  std::string prefix(directory);
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
  return prefix;
}

// The ATTACH description: the typed name in code page 437, in upper case as
// the BBS sees the command line, " (", the size, ") " and the stored name;
// the own name cut so that the stored name stays whole in the 60 characters.
std::string Describe(std::string_view attachFile, int64_t size, const std::string& storedName) {
  const std::string tail = " (" + std::to_string(size) + ") " + storedName;
  // The typed name in code page 437, in upper case as the BBS sees the
  // command line.
  std::string ownName = UpperAscii(Utf8ToCp437(ShortFileName(attachFile)));
  if (ownName.size() + tail.size() > ExtendedHeader::kDescriptionLength) {
    ownName.resize(ExtendedHeader::kDescriptionLength - tail.size());
    // A name cut at a blank keeps one blank before the size, not two.
    ownName.erase(ownName.find_last_not_of(' ') + 1);
  }
  return ownName + tail;
}

// The size of the attached file `file` opened at `path`, or why it cannot be
// attached: the failure of measuring it, or kEmpty.
Result<int64_t> AttachedSize(File& file, std::string_view path) {
  const Result<int64_t> size = file.Length();
  if (size && *size <= 0) {
    return Status::Error(FailureKind::kEmpty, std::string(path) + ": the file is empty")
        .WithPath(std::string(path));
  }
  return size;
}

// Copies `source` whole into `copy`: the bytes copied, or the failure of a
// read of the source or of a write of the copy.
Result<int64_t> CopyInto(File& source, File& copy) {
  std::vector<char> chunk(kCopyChunk);
  int64_t offset = 0;
  while (true) {
    const Result<int64_t> got = source.ReadAt(offset, chunk.data(), chunk.size());
    if (!got) return got.status();
    if (*got == 0) return offset;
    if (Status written = copy.WriteAt(offset, chunk.data(), static_cast<size_t>(*got));
        !written.ok()) {
      return written;
    }
    offset += *got;
  }
}

}  // namespace

bool DosAllows(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

std::string AttachmentStem(std::string_view attachFile) {
  const std::string shortName = Utf8ToCp437(ShortFileName(attachFile));
  std::string stem = UpperAscii(shortName.substr(0, std::min(shortName.find('.'), kStemLength)));
  for (char& c : stem) {
    if (!DosAllows(c)) c = '_';
  }
  return stem.empty() ? "_" : stem;
}

AttachmentPlan MakeAttachmentDescription(FileSystem& files, std::string_view attachFile,
                                         std::string_view attachmentDir) {
  AttachmentPlan plan;
  Result<std::unique_ptr<File>> file = files.Open(attachFile, OpenMode::kRead);
  const Result<int64_t> size = file ? AttachedSize(**file, attachFile) : file.status();
  if (!size) {
    plan.problem = AttachmentProblem::kUnreadable;
    plan.failure = size.status();
    return plan;
  }
  std::string prefix = DirectoryPrefix(attachmentDir);
  const std::string stem = AttachmentStem(attachFile);
  for (int n = 0; n < kStoredNameCount; ++n) {
    const std::string storedName = stem + "." + ThreeDigits(n);
    Result<std::unique_ptr<File>> taken = files.Open(prefix + storedName, OpenMode::kRead);
    if (taken || taken.status().kind() != FailureKind::kNotFound) continue;
    plan.storedPath = prefix + storedName;
    plan.description = Describe(attachFile, *size, storedName);
    return plan;
  }
  plan.problem = AttachmentProblem::kNoFreeName;
  return plan;
}

AttachmentPlan StoreAttachment(FileSystem& files, std::string_view attachFile,
                               std::string_view attachmentDir) {
  AttachmentPlan plan;
  Result<std::unique_ptr<File>> opened_source = files.Open(attachFile, OpenMode::kRead);
  const Result<int64_t> size =
      opened_source ? AttachedSize(**opened_source, attachFile) : opened_source.status();
  if (!size) {
    plan.problem = AttachmentProblem::kUnreadable;
    plan.failure = size.status();
    return plan;
  }
  std::unique_ptr<File> source = std::move(*opened_source);
  const std::string prefix = DirectoryPrefix(attachmentDir);
  const std::string stem = AttachmentStem(attachFile);
  for (int n = 0; n < kStoredNameCount; ++n) {
    const std::string storedName = stem + "." + ThreeDigits(n);
    const std::string storedPath = prefix + storedName;
    Result<std::unique_ptr<File>> created = files.Open(storedPath, OpenMode::kCreateNew);
    if (!created && created.status().kind() == FailureKind::kExists) continue;
    if (!created) {
      plan.problem = AttachmentProblem::kNotStored;
      plan.failure = created.status();
      return plan;
    }
    std::unique_ptr<File> copy = std::move(*created);
    // The copy reaches the disk before the message that names it is
    // appended.
    Result<int64_t> copied = CopyInto(*source, *copy);
    Status stored = copied.status();
    if (copied && *copied == 0) {
      // The attached file was emptied since it was measured.
      stored =
          Status::Error(storedPath + ": nothing to copy", 0, FailureKind::kIo).WithPath(storedPath);
    }
    if (stored.ok()) stored = copy->Sync();
    if (!stored.ok()) {
      plan.problem = AttachmentProblem::kNotStored;
      plan.failure = std::move(stored);
      copy.reset();
      // A copy that cannot be deleted is left for the sysop; the failed copy
      // is what the import reports.
      (void)files.Delete(storedPath);
      return plan;
    }
    plan.storedPath = storedPath;
    plan.description = Describe(attachFile, *copied, storedName);
    return plan;
  }
  plan.problem = AttachmentProblem::kNoFreeName;
  return plan;
}

}  // namespace quill
