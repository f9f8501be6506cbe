/*
 * Manages the export's two temporary list files. The constructor points the run's state paths at
 * fixed names in the work directory, and the write methods create the files and record which ones
 * they made. The destructor deletes exactly those files. Readers open a list and fetch its
 * fixed-size little-endian entries by 1-based index.
 */
#include "export/temporary_lists.h"

#include <array>

#include "bbs/number_list.h"
#include "msgbase/little_endian.h"
#include "platform/buffered_writer.h"

namespace quill {

// The members bind to the run's state strings, and those strings are reassigned below, so every
// later use of the paths sees the new names.
TemporaryLists::TemporaryLists(Run& run)
    : files_(run.host.files),
      conferencePath_(run.state.conferenceTempPath),
      messagePath_(run.state.messageTempPath) {
  run.state.conferenceTempPath = run.config.workDir + "confffff.tmp";
  run.state.messageTempPath = run.config.workDir + "messssss.tmp";
}

TemporaryLists::~TemporaryLists() { DeleteAll(); }

bool TemporaryLists::WriteConferenceList(std::string_view mask) {
  auto file = files_.Open(conferencePath_, OpenMode::kWriteTruncate);
  if (file == nullptr) return false;
  // The file is marked as created before anything is written, so a partly written list is still
  // deleted.
  conferenceListCreated_ = true;
  BufferedWriter writer(*file);
  for (size_t n = 0; n < mask.size(); ++n) {
    if (mask[n] != '1') continue;
    std::array<uint8_t, 2> entry;
    // The entry is the mask position counted from 0, so mask "0101" writes 1 and then 3.
    EncodeInt16(static_cast<int16_t>(n), entry.data());
    writer.Write(std::string_view(reinterpret_cast<const char*>(entry.data()), entry.size()));
  }
  return writer.Flush();
}

std::unique_ptr<File> TemporaryLists::CreateMessageList() {
  auto file = files_.Open(messagePath_, OpenMode::kWriteTruncate);
  if (file != nullptr) messageListCreated_ = true;
  return file;
}

bool TemporaryLists::WriteMessageList(std::string_view numberList) {
  auto file = CreateMessageList();
  return file != nullptr && WriteNumberList(numberList, *file);
}

std::unique_ptr<File> TemporaryLists::OpenConferenceList() {
  return files_.Open(conferencePath_, OpenMode::kRead);
}

std::unique_ptr<File> TemporaryLists::OpenMessageList() {
  return files_.Open(messagePath_, OpenMode::kRead);
}

void TemporaryLists::DeleteAll() {
  if (conferenceListCreated_) files_.Delete(conferencePath_);
  if (messageListCreated_) files_.Delete(messagePath_);
  conferenceListCreated_ = false;
  messageListCreated_ = false;
}

std::optional<int16_t> ReadConferenceEntry(File& list, int64_t entry) {
  std::array<uint8_t, 2> bytes;
  // Entry 1 starts at byte 0. A read that falls short at the end of the file gives nullopt.
  if (list.ReadAt((entry - 1) * 2, bytes.data(), bytes.size()) != 2) return std::nullopt;
  return DecodeInt16(bytes.data());
}

std::optional<int32_t> ReadMessageEntry(File& list, int64_t entry) {
  std::array<uint8_t, 4> bytes;
  if (list.ReadAt((entry - 1) * 4, bytes.data(), bytes.size()) != 4) return std::nullopt;
  return DecodeInt32(bytes.data());
}

}  // namespace quill
