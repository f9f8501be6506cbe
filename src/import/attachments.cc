#include "import/attachments.h"

#include <cstdio>
#include <vector>

#include "import/short_name.h"
#include "platform/ascii_case.h"
#include "platform/file_probes.h"

namespace quill {
namespace {

constexpr int kStoredNameCount = 1000;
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

std::string AttachmentStem(std::string_view attachFile) {
  std::string_view shortName = ShortFileName(attachFile);
  return UpperAscii(shortName.substr(0, shortName.find('.')));
}

AttachmentPlan MakeAttachmentDescription(FileSystem& files, std::string_view attachFile,
                                         std::string_view attachmentDir) {
  AttachmentPlan plan;
  auto file = files.Open(attachFile, OpenMode::kRead);
  int64_t size = file != nullptr ? file->Length() : -1;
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
    plan.description =
        UpperAscii(ShortFileName(attachFile)) + " (" + std::to_string(size) + ") " + storedName;
    return plan;
  }
  plan.problem = AttachmentProblem::kNoFreeName;
  return plan;
}

bool CopyAttachment(FileSystem& files, std::string_view attachFile, std::string_view storedPath) {
  auto source = files.Open(attachFile, OpenMode::kRead);
  if (source == nullptr) return false;
  auto copy = files.Open(storedPath, OpenMode::kWriteTruncate);
  if (copy == nullptr) return false;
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
  if (!copied) files.Delete(storedPath);
  return copied;
}

}  // namespace quill
