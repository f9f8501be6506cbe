// Who may read a private message of the export: a receiver-only message
// (status "*", "+", "~" or the grave accent) or one protected by a sender's or
// a group's password ("%", "^", "!", "#", "$").
//
// - An export for a user (-U) shows a receiver-only message only when the
//   user is its addressee or its sender, and never a password message: the
//   user has given no password. The sysop (user record 1, or the name SYSOP)
//   reads every message.
// - An export for no user (no -U: the sysop's export of the board, often
//   made to be published) leaves every private message out, unless the run
//   asks for them with --private.
//
// A message left out is not read further: its text is not searched and
// nothing of it is shown.
#ifndef QUILLPCB_EXPORT_PRIVATE_MESSAGES_H_
#define QUILLPCB_EXPORT_PRIVATE_MESSAGES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "msgbase/message_header.h"

namespace quill {

// The reader an export is made for, as far as private messages go.
struct PrivateReader {
  enum class Kind {
    kNobody,  // no -U: private messages only with --private
    kSysop,   // -U naming user record 1 (or SYSOP): every message
    kUser,    // -U naming another user: the user's own receiver-only messages
  };
  Kind kind = Kind::kNobody;
  std::string userName{};    // kUser: the name the user was found by
  bool keepPrivate = false;  // kNobody: --private keeps the private messages
};

// The addressee and the sender of a message, whole: the extended TO header
// (with TO2, characters 61 to 120) where the message has one, else the
// header's 25-character name; the extended FROM header where it has one, else
// the header's name. Of several headers of a kind the last counts, as on the
// header box. Trailing blanks removed.
struct MessageNames {
  std::string to;
  std::string from;
};
MessageNames WholeNames(const MessageHeader& header, std::span<const uint8_t> body);

// True when the names are the same name as the BBS compares them: letters a
// to z in either case, trailing blanks ignored. An empty name is no one's.
bool SameName(std::string_view a, std::string_view b);

// True when `reader` may read the message of `header` and `body` (the text
// blocks after the header).
bool MayRead(const PrivateReader& reader, const MessageHeader& header,
             std::span<const uint8_t> body);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_PRIVATE_MESSAGES_H_
