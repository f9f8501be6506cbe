#include "import/work_file.h"

namespace quill {

bool MessageWorkFile::Create() {
  Remove();
  files_.Delete(kMessageWorkFileName);
  file_ = files_.Open(kMessageWorkFileName, OpenMode::kReadWriteCreate);
  if (file_ == nullptr) return false;
  // A leftover file that could not be deleted is emptied instead.
  if (file_->Length() != 0 && !file_->Truncate(0)) {
    Remove();
    return false;
  }
  return true;
}

bool MessageWorkFile::Append(std::string_view bytes) {
  return file_ != nullptr && file_->Append(bytes.data(), bytes.size());
}

int64_t MessageWorkFile::Length() { return file_ != nullptr ? file_->Length() : -1; }

bool MessageWorkFile::ReadAll(std::string* content) {
  int64_t length = Length();
  if (length < 0) return false;
  content->resize(static_cast<size_t>(length));
  return file_->ReadAt(0, content->data(), content->size()) == length;
}

void MessageWorkFile::Remove() {
  if (file_ == nullptr) return;
  file_.reset();
  files_.Delete(kMessageWorkFileName);
}

}  // namespace quill
