// Block 0 of a conference's message base file: the base's number range and
// message count.
#ifndef QUILLPCB_MSGBASE_MESSAGE_BASE_HEADER_H_
#define QUILLPCB_MSGBASE_MESSAGE_BASE_HEADER_H_

#include <array>
#include <string_view>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "msgbase/mbf_single.h"

namespace quill {

// The text a writer of a message base puts into the lock field while it
// appends (older writers take no other lock); six blanks when no one writes.
inline constexpr std::string_view kLockedText = "LOCKED";

// The fields are kept as raw bytes, so that a header is written back exactly
// as it was read apart from the fields the program changes. A default header
// is all zero bytes: the header of an empty or missing base, which is not yet
// initialised.
class MessageBaseHeader {
 public:
  static constexpr size_t kEncodedLength = 128;

  // Writes the 128 bytes of the header to `out`.
  void EncodeTo(uint8_t* out) const;
  // Reads a header from the first 128 bytes at `in`; nullopt when `n` is
  // shorter than a header. Any 128 bytes form a header.
  static std::optional<MessageBaseHeader> DecodeFrom(const uint8_t* in, size_t n);

  // The MBF fields as whole numbers. The setters refuse (false, field left
  // unchanged) a number that an MbfSingle cannot hold exactly.
  int32_t HighMessageNumber() const;
  int32_t LowMessageNumber() const;
  int32_t ActiveMessageCount() const;
  bool SetHighMessageNumber(int32_t number);
  bool SetLowMessageNumber(int32_t number);
  bool SetActiveMessageCount(int32_t count);

  // True when the lock field reads "LOCKED", the mark a writer leaves there
  // while it appends.
  bool HoldsLockedMark() const;

  bool operator==(const MessageBaseHeader&) const = default;

  MbfSingle highMessageNumber{};            // offset 0
  MbfSingle lowMessageNumber{};             // offset 4; 0 marks a base not yet initialised
  MbfSingle activeMessageCount{};           // offset 8
  std::array<uint8_t, 4> preservedValue{};  // offset 12; not interpreted
  std::array<uint8_t, 6> lockField{};       // offset 16; the BBS's lock marker
  std::array<uint8_t, 106> reservedArea{};  // offset 22
};

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_MESSAGE_BASE_HEADER_H_
