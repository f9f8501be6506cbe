// The first block of every message in a message base: status, numbers, block
// count, date and time, names and subject.
#ifndef QUILLPCB_MSGBASE_MESSAGE_HEADER_H_
#define QUILLPCB_MSGBASE_MESSAGE_HEADER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "msgbase/fixed_text.h"
#include "msgbase/mbf_single.h"

namespace quill {

// `activeFlag` of an active message, and of a killed one.
inline constexpr uint8_t kActiveFlag = 0xE1;
inline constexpr uint8_t kKilledFlag = 0xE2;

// Bits of `extendedFlags`: which extended headers open the message text.
inline constexpr uint8_t kExtendedFlagTo = 0x01;  // TO, with or without TO2
inline constexpr uint8_t kExtendedFlagSubject = 0x04;
inline constexpr uint8_t kExtendedFlagAttach = 0x10;

// The fields hold the bytes as stored, so that a header read from disk shows
// (and would be written back with) exactly what the base holds. A default
// header carries what the importer writes where it sets nothing: blank texts,
// zero numbers and zero bytes, and the active flag.
class MessageHeader {
 public:
  static constexpr size_t kEncodedLength = 128;

  // Writes the 128 bytes of the header to `out`.
  void EncodeTo(uint8_t* out) const;
  // Reads a header from the first 128 bytes at `in`; nullopt when `n` is
  // shorter than a header. The fields are taken as they stand, unchecked (a
  // damaged header may, for instance, hold a `blockCount` of 0).
  static std::optional<MessageHeader> DecodeFrom(const uint8_t* in, size_t n);

  bool operator==(const MessageHeader&) const = default;

  uint8_t status = ' ';                    // offset 0: status character
  MbfSingle messageNumber{};               // offset 1
  MbfSingle referenceNumber{};             // offset 5: 0 for none
  uint8_t blockCount = 0;                  // offset 9: blocks of the message, header included
  FixedText<8> date;                       // offset 10: "mm-dd-yy"
  FixedText<5> time;                       // offset 18: "hh:mm"
  FixedText<25> toName;                    // offset 23
  MbfSingle readDate{};                    // offset 48: yymmdd as a number
  std::array<uint8_t, 5> readTime{};       // offset 52: first byte above a space means read
  uint8_t replyStatus = 0;                 // offset 57: "R" when the message has replies
  FixedText<25> fromName;                  // offset 58
  FixedText<25> subject;                   // offset 83
  std::array<uint8_t, 12> password{};      // offset 108
  uint8_t activeFlag = kActiveFlag;        // offset 120
  uint8_t echoFlag = ' ';                  // offset 121: "E" when echoed
  std::array<uint8_t, 4> reservedBytes{};  // offset 122
  uint8_t extendedFlags = 0;               // offset 126: kExtendedFlag* bits
  uint8_t lastByte = 0;                    // offset 127
};

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_MESSAGE_HEADER_H_
