#include "import/work_file.h"

namespace quill {
namespace {

constexpr int kCreateAttempts = 100;

}  // namespace

bool MessageWorkFile::Create() {
  Remove();
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    files_.Delete(kMessageWorkFileName);
    auto file = files_.Open(kMessageWorkFileName, OpenMode::kReadWriteCreate);
    if (file == nullptr) return false;
    // Held: another import in this directory opened the same file under the
    // name; the next attempt deletes the name and creates a file of our own.
    if (!file->TryLockRange(0, 1)) continue;
    // A leftover file that could not be deleted is emptied instead.
    if (file->Length() != 0 && !file->Truncate(0)) return false;
    file_ = std::move(file);
    length_ = 0;
    return true;
  }
  return false;
}

bool MessageWorkFile::Append(std::string_view bytes) {
  if (file_ == nullptr || !file_->WriteAt(length_, bytes.data(), bytes.size())) return false;
  length_ += static_cast<int64_t>(bytes.size());
  return true;
}

int64_t MessageWorkFile::Length() { return file_ != nullptr ? length_ : -1; }

bool MessageWorkFile::ReadAll(std::string* content) {
  if (file_ == nullptr) return false;
  content->resize(static_cast<size_t>(length_));
  return file_->ReadAt(0, content->data(), content->size()) == length_;
}

void MessageWorkFile::Remove() {
  if (file_ == nullptr) return;
  files_.Delete(kMessageWorkFileName);
  file_.reset();
}

}  // namespace quill
