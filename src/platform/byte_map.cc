#include "platform/byte_map.h"

namespace quill {

ByteMap::ByteMap() {
  for (size_t byte = 0; byte < entries_.size(); ++byte) {
    const char self = static_cast<char>(byte);
    Set(static_cast<uint8_t>(byte), std::string_view(&self, 1));
  }
}

void ByteMap::Set(uint8_t byte, std::string_view replacement) {
  if (replacement.size() > kMaxReplacement) replacement = replacement.substr(0, kMaxReplacement);
  auto& entry = entries_[byte];
  entry.fill('\0');
  replacement.copy(entry.data(), replacement.size());
  entry[kMaxReplacement] = static_cast<char>(replacement.size());
  keeps_[byte] = replacement.size() == 1 && static_cast<uint8_t>(replacement[0]) == byte;
}

}  // namespace quill
