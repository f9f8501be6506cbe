// Letter case as DOS names and options see it: only a to z and A to Z have a
// case; every other byte (code page 437 letters included) stands for itself.
#ifndef QUILLPCB_PLATFORM_ASCII_CASE_H_
#define QUILLPCB_PLATFORM_ASCII_CASE_H_

#include <string>
#include <string_view>

namespace quill {

inline char UpperAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline char LowerAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `a` and `b` are equal once a to z are folded to upper case.
inline bool EqualFoldingAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAsciiLetter(a[i]) != UpperAsciiLetter(b[i])) return false;
  }
  return true;
}

// Upper-cases the letters a to z only.
inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAsciiLetter(c);
  return upper;
}

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_ASCII_CASE_H_
