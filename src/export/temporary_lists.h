// The export's two temporary list files in the BBS's work directory:
// "confffff.tmp", the numbers of the conferences to visit (16-bit each), and
// "messssss.tmp", message numbers (32-bit each) of an explicit message list or
// of a conference's backward match list. Both are little-endian, without
// header.
#ifndef QUILLPCB_EXPORT_TEMPORARY_LISTS_H_
#define QUILLPCB_EXPORT_TEMPORARY_LISTS_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "run/run_context.h"

namespace quill {

// Owns the two files for one export: it names them in the run's state, and
// deletes those this run created on every way out of the export (the end of
// the run, a help screen, an abort), also when they are empty.
class TemporaryLists {
 public:
  explicit TemporaryLists(Run& run);
  ~TemporaryLists();
  TemporaryLists(const TemporaryLists&) = delete;
  TemporaryLists& operator=(const TemporaryLists&) = delete;

  // Writes the conference list: n for every character n + 1 of `mask` that
  // is "1", in ascending order. False when the file cannot be written.
  bool WriteConferenceList(std::string_view mask);
  // Creates the message list empty and writes the numbers of a number list
  // into it. False when the file cannot be written.
  bool WriteMessageList(std::string_view numberList);
  // Creates the message list empty and opens it for appending; nullptr when
  // it cannot be created.
  std::unique_ptr<File> CreateMessageList();

  std::unique_ptr<File> OpenConferenceList();
  std::unique_ptr<File> OpenMessageList();

  // Deletes the files this run created.
  void DeleteAll();

 private:
  FileSystem& files_;
  const std::string& conferencePath_;
  const std::string& messagePath_;
  bool conferenceListCreated_ = false;
  bool messageListCreated_ = false;
};

// Entry `entry` (1-based) of an open conference list or message list;
// nullopt when the file does not hold it whole.
std::optional<int16_t> ReadConferenceEntry(File& list, int64_t entry);
std::optional<int32_t> ReadMessageEntry(File& list, int64_t entry);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_TEMPORARY_LISTS_H_
