// The message composer: turns one input text file into the text of one
// message, or of several consecutive parts when the text is too long for one.
//
// Each part holds input lines, each followed by the board's line separator
// (0xE3, or CR on a "foreign" board), then the tagline; a continuation part
// starts with "(continued)" and an empty line. A part ends before the line
// that would take it past the line budget (the BBS's maxMessageLines minus
// the tagline's lines) or past the 255 blocks a message can hold (counting
// its header, its extended headers and the tagline). Every part takes at
// least one line, or a piece of one: a line too long for any part is split
// into pieces, each stored as a line of its own, so nothing of the input is
// lost and the composer always ends.
//
// The input is read with the board's separator as a line break
// (line_reader.h): the BBS shows that byte as one, so it counts against the
// line budget like any other. An input file that is UTF-8 text beyond ASCII
// is stored in its code page 437 form; a character whose byte would be the
// separator (pi on an ordinary board) is stored as "?". However long its
// lines, the composer holds no more than one part's text at a time.
#ifndef QUILLPCB_IMPORT_MESSAGE_COMPOSER_H_
#define QUILLPCB_IMPORT_MESSAGE_COMPOSER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "platform/status.h"

namespace quill {

// The first two lines of a continuation part: the word, then an empty line,
// each ended by `separator`.
std::string ContinuedText(char separator);

// The longest tagline that still leaves room in every part for
// "(continued)" and one character of input with its separator, whatever
// extended headers the part carries.
size_t MaxTaglineLength();

// True when a tagline of `taglineLines` lines leaves room within the line
// limit `maxMessageLines` for every part: the two lines of "(continued)" and
// one line of text beside the tagline.
bool TaglineLeavesRoom(int maxMessageLines, int taglineLines);

enum class ComposeStatus {
  kInputRemains,   // the part is full; more parts follow
  kInputFinished,  // the input file is used up
  kInputFailed,    // the input file could not be read to its end
  kTooManyParts,   // the text goes on beyond the last part a part number can count
  kNoRoom,         // the tagline is longer than MaxTaglineLength(), or leaves no
                   // room within the line limit (TaglineLeavesRoom): no input fits
};

// The last part number: PartNumber is a 16-bit quantity.
inline constexpr int16_t kMaxPartNumber = 32767;

class MessageComposer {
 public:
  // `maxMessageLines` is the BBS's line limit of a message; `taglineText`
  // holds the tagline with its separators and `taglineLines` their count;
  // `separator` is the board's line separator.
  MessageComposer(FileSystem& files, int maxMessageLines, std::string taglineText, int taglineLines,
                  char separator);

  // Opens the next input file; PartNumber() becomes 0. A failure when it
  // cannot be opened or read, or holds no byte of text, not even after a byte
  // order mark (kEmpty): the file is then skipped as missing or empty. A file
  // that is valid UTF-8 and holds characters beyond ASCII is read in its code
  // page 437 form.
  Status StartFile(std::string_view inputPath);

  // Puts the next part of the input file into `text` (its earlier content
  // replaced), for a part with `extendedHeaders` extended headers, and
  // updates PartNumber(). The input file stays open while input remains.
  ComposeStatus ComposeMessageText(std::string* text, int extendedHeaders);

  // 0 for a text that fits one message; 1, 2, ... for the parts of a split
  // text, the part just composed. At most kMaxPartNumber.
  int16_t PartNumber() const { return partNumber_; }

  // Characters of the current file's UTF-8 text that code page 437 lacks, or
  // whose byte is the line separator, stored as "?".
  size_t ReplacedCharacters() const { return replaced_; }

 private:
  // Makes pending_ hold the next input line (or the rest of a split one),
  // whole when it has at most `room` bytes, else at least `room` bytes of
  // it. False at the end of the input or on a read error (readFailed_).
  bool FetchLine(size_t room);

  FileSystem& files_;
  int maxMessageLines_;
  std::string taglineText_;
  int taglineLines_;
  char separator_;

  std::unique_ptr<File> input_;
  std::unique_ptr<LineReader> reader_;
  // A line read but not yet stored, when hasPending_ (the string keeps its
  // storage from line to line).
  std::string pending_;
  bool hasPending_ = false;
  bool pendingWhole_ = false;  // pending_ reaches the end of its line
  size_t replaced_ = 0;
  bool continuing_ = false;  // the next part continues the file
  bool readFailed_ = false;
  int16_t partNumber_ = 0;
};

}  // namespace quill

#endif  // QUILLPCB_IMPORT_MESSAGE_COMPOSER_H_
