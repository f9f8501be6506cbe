/*
 * Sorts a header's status byte into a StatusGroup and gives each group the words its header box
 * shows. Any byte not listed in the switch falls into kNone, which counts as not private.
 */
#include "msgbase/message_status.h"

namespace quill {

StatusGroup GroupOfStatus(uint8_t status) {
  switch (status) {
    case ' ':
    case '-':
      return StatusGroup::kPublic;
    case '*':
    case '+':
    case '~':
    case '`':
      return StatusGroup::kReceiverOnly;
    case '%':
    case '^':
      return StatusGroup::kSenderPassword;
    case '!':
    case '#':
    case '$':
      return StatusGroup::kGroupPassword;
    default:
      return StatusGroup::kNone;
  }
}

bool IsPrivateGroup(StatusGroup group) {
  return group == StatusGroup::kReceiverOnly || group == StatusGroup::kSenderPassword ||
         group == StatusGroup::kGroupPassword;
}

// Each result views a string literal, so it stays valid for the whole program.
std::string_view StatusWord(StatusGroup group) {
  switch (group) {
    case StatusGroup::kPublic:
      return "PUBLIC MESSAGE ";
    case StatusGroup::kReceiverOnly:
      return "RECIEVER ONLY ";
    case StatusGroup::kSenderPassword:
      return "SENDER PASSWORD MESSAGE ";
    case StatusGroup::kGroupPassword:
      return "GROUP PASSWORD MESSAGE ";
    case StatusGroup::kNone:
      break;
  }
  // Reached for kNone, and for any value outside the listed enumerators.
  return " ";
}

}  // namespace quill
