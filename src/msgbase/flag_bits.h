// Bytes of flags, one flag a bit, as the BBS stores its flag sets.
#ifndef QUILLPCB_MSGBASE_FLAG_BITS_H_
#define QUILLPCB_MSGBASE_FLAG_BITS_H_

#include <string_view>
#include <vector>

namespace quill {

// Each byte as 8 flags, least significant bit first: flag k is bit k % 8 of
// byte k / 8.
std::vector<bool> BytesToFlagBits(std::string_view bytes);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_FLAG_BITS_H_
