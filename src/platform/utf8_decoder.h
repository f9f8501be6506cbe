// Text from host editors, which write UTF-8, turned into the code page 437
// bytes the BBS stores: a decoder fed the text piece by piece, in bounded
// memory, and the check that tells a UTF-8 file from one already in code
// page 437.
#ifndef QUILLPCB_PLATFORM_UTF8_DECODER_H_
#define QUILLPCB_PLATFORM_UTF8_DECODER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quill {

class Utf8Decoder {
 public:
  Utf8Decoder() = default;
  // A decoder for text that becomes message text: a character beyond ASCII
  // whose code page 437 byte is `lineSeparator`, the byte that ends a line
  // of message text (0xE3, the letter pi, on an ordinary board), becomes
  // "?" too, so that it does not split its line.
  explicit Utf8Decoder(char lineSeparator) : lineSeparator_(lineSeparator) {}

  // Appends the code page 437 form of the next `bytes` of the text to `out`.
  // A sequence cut off at the end of `bytes` is finished by the next call.
  void Decode(std::string_view bytes, std::string* out);
  // The text has ended: a sequence left unfinished becomes "?".
  void Finish(std::string* out);

  // Characters that became "?": those code page 437 lacks, those whose byte
  // is the line separator, and bytes that are no valid UTF-8.
  size_t replaced() const { return replaced_; }
  // False once a byte was found that is no valid UTF-8.
  bool valid() const { return valid_; }
  // True once a character beyond ASCII was decoded.
  bool beyondAscii() const { return beyondAscii_; }

 private:
  void DecodeComplete(std::string_view bytes, std::string* out);

  std::string carry_;  // the start of a sequence cut off by the last piece
  std::optional<char> lineSeparator_;
  size_t replaced_ = 0;
  bool valid_ = true;
  bool beyondAscii_ = false;
};

// True when the bytes of `file` from offset `from` up to `to` are valid
// UTF-8 and hold a character beyond ASCII: such a text is read through a
// Utf8Decoder, any other as code page 437 bytes. Reads those bytes once, in
// pieces, and stops at the first byte that is no valid UTF-8. False on a
// read error.
bool IsUtf8BeyondAscii(File& file, int64_t from, int64_t to);

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_UTF8_DECODER_H_
