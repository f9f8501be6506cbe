// The status character of a message header and the group it puts the message
// in: public, receiver only, or protected by a sender's or a group's
// password. Readers of the base decide from the group who may read it.
#ifndef QUILLPCB_MSGBASE_MESSAGE_STATUS_H_
#define QUILLPCB_MSGBASE_MESSAGE_STATUS_H_

#include <cstdint>
#include <string_view>

namespace quill {

enum class StatusGroup {
  kPublic,          // " " and "-"
  kReceiverOnly,    // "*", "+", "~" and the grave accent
  kSenderPassword,  // "%" and "^"
  kGroupPassword,   // "!", "#" and "$"
  kNone,            // any other character
};

StatusGroup GroupOfStatus(uint8_t status);

// True for the groups whose messages only some readers may read: receiver
// only and both kinds of password message.
bool IsPrivateGroup(StatusGroup group);

// The words the header box shows for the group ("RECIEVER ONLY ",
// "PUBLIC MESSAGE ", ...), each ending in one blank; a single blank for
// kNone.
std::string_view StatusWord(StatusGroup group);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_MESSAGE_STATUS_H_
