// Reads a text file line by line, in bounded memory, the same way for every
// text the program reads: a line ends at CR LF, at a lone LF or at a lone CR,
// and the line break is not part of the line. A last line without a line
// break is a line too; an end-of-file mark (0x1A) at the very end of the
// file is not. A UTF-8 byte order mark (EF BB BF) at the start of the file
// is no text either: it is passed over.
//
// A text that is to become message text can be read with the board's line
// separator as a line break as well: an ordinary board ends message lines
// with 0xE3 and shows that byte (the code page 437 letter pi) as a line break
// wherever it stands, so a line holding it is taken as the lines the BBS will
// show. The text after the last 0xE3 of a line is always a line, even when
// empty, so that the lines joined by 0xE3 give back the line's bytes. (A
// board whose separator is CR breaks lines where a text file does.)
//
// A text can be read in its code page 437 form when it is UTF-8: the reader
// takes it as ASCII up to its first byte beyond, then checks the file from
// there to its end (utf8_decoder.h) and reads the rest decoded when that is
// valid UTF-8, as it is otherwise. A text all ASCII is read once. Read as
// message text, a UTF-8 character whose code page 437 byte is the board's
// line separator (pi on an ordinary board) becomes "?", as one that code
// page 437 lacks: it was a letter, not a line break.
#ifndef QUILLPCB_PLATFORM_LINE_READER_H_
#define QUILLPCB_PLATFORM_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/status.h"
#include "platform/utf8_decoder.h"

namespace quill {

struct LineReaderOptions {
  bool separatorBreaksLines = false;  // read as message text: `separator` ends a line
  bool utf8WhenValid = false;         // a UTF-8 text is read in code page 437
  char separator = '\xE3';            // the board's line separator of message text
};

class LineReader {
 public:
  // ReadLine keeps at most this many bytes of a line and passes over the
  // rest, so that no line, however long, takes more memory.
  static constexpr size_t kMaxLineLength = 64 * 1024;

  explicit LineReader(File& file, LineReaderOptions options = {});

  // Reads the next line into `line`, at most kMaxLineLength bytes of it.
  // False at the end of the file or on a read error (see failed()).
  bool ReadLine(std::string* line);
  // Reads the next piece of a line into `piece`: the rest of the line when
  // it holds at most `maxLength` bytes, else its next `maxLength` bytes
  // (`maxLength` at least 1); lineContinues() tells which. A line that
  // continues may still end right after the piece: the next piece is then
  // empty. False at the end of the file or on a read error.
  bool ReadPiece(std::string* piece, size_t maxLength);
  // As ReadPiece, but adds the piece to the end of `text` (left as it was
  // when false).
  bool AppendPiece(std::string* text, size_t maxLength);
  // True when the last piece read did not reach the end of its line.
  bool lineContinues() const { return lineContinues_; }
  // Before the first line is read: true when the file holds no byte of text
  // (none at all, or only a byte order mark), or cannot be read.
  bool HoldsNoByte();
  bool failed() const { return !status_.ok(); }
  // Ok, or the failure of the read that failed.
  const Status& status() const { return status_; }
  // Characters of a UTF-8 text that code page 437 lacks, stored as "?".
  size_t replaced() const { return decoder_.replaced(); }

 private:
  // Reads more of the file into the buffer. False at the end or on an error.
  bool Fill();
  // True when no further line can be read.
  bool AtEnd();
  // Makes the buffer hold at least `capacity` bytes, keeping its content.
  void Reserve(size_t capacity);
  // Looks for the text's first byte beyond ASCII among the bytes read into
  // the buffer from `from` on, and once found, settles how the text is read.
  void Detect(size_t from);

  File& file_;
  LineReaderOptions options_;
  Utf8Decoder decoder_;
  // Lines being read (in code page 437 for a UTF-8 text), not cleared when
  // made: a reader is made for every file.
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  std::unique_ptr<char[]> raw_;  // bytes as read, before decoding
  size_t start_ = 0;
  size_t end_ = 0;
  int64_t offset_ = 0;
  bool eof_ = false;
  Status status_;
  bool lineContinues_ = false;
  bool skipLineFeed_ = false;  // the last line ended at a CR: an LF next is its break
  // The separator, when it ends lines beside CR and LF.
  std::optional<char> separator_;
  bool lineAfterSeparator_ = false;  // the last line ended at the separator: a line follows
  bool detecting_ = false;           // no byte beyond ASCII met yet
  bool decoding_ = false;            // the text is UTF-8: bytes are decoded as read
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_LINE_READER_H_
