// Text fields of the BBS's user and conference records, which end either in
// blank padding or in a 0x00 byte followed by leftovers.
#ifndef QUILLPCB_BBS_FIELD_TEXT_H_
#define QUILLPCB_BBS_FIELD_TEXT_H_

#include <string>
#include <string_view>

namespace quill {

// The field's text: cut before its first 0x00 byte, then trailing blanks
// removed.
std::string FieldText(std::string_view field);

}  // namespace quill

#endif  // QUILLPCB_BBS_FIELD_TEXT_H_
