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
  int64_t size = file ? (*file)->Length() : -1;
  if (size <= 0) {
    plan.problem = AttachmentProblem::kUnreadable;
    return plan;
  }
  std::string stem = AttachmentStem(attachFile);
  std::string prefix = DirectoryPrefix(attachmentDir);
  for (int n = 0; n < kStoredNameCount; ++n) {
    std::string storedName = stem + "." + ThreeDigits(n);
    if (FileExistsNotEmpty(files, prefix + storedName)) continue;
    plan.storedPath = prefix + storedName;
    const std::string tail = " (" + std::to_string(size) + ") " + storedName;
    // The typed name in code page 437, in upper case as the BBS sees the
    // command line.
    std::string ownName = UpperAscii(Utf8ToCp437(ShortFileName(attachFile)));
    if (ownName.size() + tail.size() > ExtendedHeader::kDescriptionLength) {
      ownName.resize(ExtendedHeader::kDescriptionLength - tail.size());
      // A name cut at a blank keeps one blank before the size, not two.
      ownName.erase(ownName.find_last_not_of(' ') + 1);
    }
    plan.description = ownName + tail;
    return plan;
  }
  plan.problem = AttachmentProblem::kNoFreeName;
  return plan;
}

bool CopyAttachment(FileSystem& files, std::string_view attachFile, std::string_view storedPath) {
  Result<std::unique_ptr<File>> opened_source = files.Open(attachFile, OpenMode::kRead);
  if (!opened_source) return false;
  std::unique_ptr<File> source = std::move(*opened_source);
  Result<std::unique_ptr<File>> opened_copy = files.Open(storedPath, OpenMode::kWriteTruncate);
  if (!opened_copy) return false;
  std::unique_ptr<File> copy = std::move(*opened_copy);
  std::vector<char> chunk(kCopyChunk);
  int64_t offset = 0;
  bool copied = true;
  while (true) {
    int64_t got = source->ReadAt(offset, chunk.data(), chunk.size());
    if (got == 0) break;
    if (got < 0 || !copy->WriteAt(offset, chunk.data(), static_cast<size_t>(got))) {
      copied = false;
      break;
    }
    offset += got;
  }
  // The copy reaches the disk before the message that names it is appended.
  copied = copied && copy->Sync();
  copy.reset();
  // A copy that cannot be deleted is left for the sysop; the failed copy is
  // what the import reports.
  if (!copied) (void)files.Delete(storedPath);
  return copied;
}

}  // namespace quill
