// --once: whether a text was posted before, among the last messages of its
// conference, so that a script that runs again posts it only once.
//
// A text is posted before when a message among the conference's last
// kPostedBeforeWindow holds, as this import would write them, the same
// sender, addressee and subject (the header's fields and the SUBJECT, TO and
// TO2 extended headers) and the same text (tagline included; the padding
// behind it is not compared). The date, the status and the echo flag are not
// compared. An attached file is compared by its ATTACH description without
// the stored name: its own name and its size.
//
// A text split into parts is posted before when its parts are consecutive
// messages, each as the part would be written (the subject with " / n", the
// later parts pointing to the first with their reference number), and the
// message after the last one is not a further part of them: a text that
// grew since is a text that differs.
//
// The parts are offered one by one as they are composed, so that the text is
// read once: a text that differs from every earlier one shows it at its first
// part, usually, and is then posted as it is read.
#ifndef QUILLPCB_IMPORT_POSTED_BEFORE_H_
#define QUILLPCB_IMPORT_POSTED_BEFORE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/message_values.h"
#include "platform/file_system.h"

namespace quill {

// The messages searched: the last this many numbers of the conference.
inline constexpr int32_t kPostedBeforeWindow = 500;

class PostedBeforeSearch {
 public:
  // Searches the message base `basePath` (and its index) for the text whose
  // parts carry `values`; `attachPrefix` is the ATTACH description without
  // the stored name when the parts carry one; `separator` is the board's
  // line separator, which ends the extended headers as the import writes them.
  PostedBeforeSearch(FileSystem& files, std::string basePath, const MessageValues& values,
                     std::string attachPrefix, char separator);

  // Offers the next part of the text: `partNumber` as the composer gave it,
  // `text` as composed (without padding). True while every part offered is
  // part of a text posted before; once false, it stays false.
  bool Offer(int16_t partNumber, const std::string& text);

  // The text has ended with the part last offered: the number of the first
  // message of the text posted before (the latest when there are several),
  // or nullopt.
  std::optional<int32_t> Finish();

 private:
  // A run of messages that matched the parts so far.
  struct Candidate {
    int32_t first = 0;
    int32_t next = 0;  // the number the next part must have
  };

  // True when message `number` holds part `partNumber` with `text`; the
  // later parts must point to `first`. `text` null: only the subject and the
  // reference are compared (a further part of the text, whatever it holds).
  bool Holds(int32_t number, int16_t partNumber, const std::string* text, int32_t first);

  FileSystem& files_;
  std::string basePath_;
  const MessageValues& values_;
  std::string attachPrefix_;
  char separator_;
  std::vector<Candidate> candidates_;
  int16_t lastPart_ = 0;
  bool offered_ = false;
};

}  // namespace quill

#endif  // QUILLPCB_IMPORT_POSTED_BEFORE_H_
