// Bytes of flags shown as strings of "0" and "1".
#ifndef QUILLPCB_MSGBASE_BIT_STRING_H_
#define QUILLPCB_MSGBASE_BIT_STRING_H_

#include <string>
#include <string_view>

namespace quill {

// Each byte as 8 characters "0"/"1", least significant bit first.
std::string BytesToBitString(std::string_view bytes);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_BIT_STRING_H_
