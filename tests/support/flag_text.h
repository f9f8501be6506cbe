// Flag bits written as "0" and "1" characters, flag 0 first, for tests to
// compare with a literal.
#ifndef QUILLPCB_TESTS_SUPPORT_FLAG_TEXT_H_
#define QUILLPCB_TESTS_SUPPORT_FLAG_TEXT_H_

#include <string>
#include <vector>

namespace quill::testing {

inline std::string FlagText(const std::vector<bool>& flags) {
  std::string text;
  for (bool flag : flags) text += flag ? '1' : '0';
  return text;
}

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_FLAG_TEXT_H_
