/*
 * Tells whether the user's locale is UTF-8, turns code page 437 screen text into the bytes sent to
 * the host, checks whether two descriptors share one terminal, and writes out ConsoleOutput's
 * buffer.
 */
#include "platform/console_output.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace quill {

// Dashes and underscores are dropped and the case folded, so "UTF-8", "utf8" and "utf_8" all
// match.
bool CodesetIsUtf8(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c != '-' && c != '_') name.push_back(c);
  }
  return EqualFoldingAsciiCase(name, "UTF8");
}

bool LocaleUsesUtf8() {
  // setlocale with "" switches the program to the environment's locale just to read its codeset,
  // so the old LC_CTYPE is saved and restored; if that locale cannot be set, the answer is false.
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  bool utf8 = false;
  if (setlocale(LC_CTYPE, "") != nullptr) utf8 = CodesetIsUtf8(nl_langinfo(CODESET));
  setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

void AppendScreenText(std::string_view text, bool utf8, std::string& out) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n' || byte == '\r') {
      out.push_back(c);
    } else if (utf8) {
      AppendCp437AsUtf8(byte, &out);
    } else {
      out.push_back(byte < 0x20 ? '?' : c);
    }
  }
}

bool SameTerminal(int fd, int other_fd) {
  struct stat one;
  struct stat other;
  // The same st_rdev means the same terminal device, such as stdout and stderr on one tty.
  return isatty(fd) == 1 && isatty(other_fd) == 1 && fstat(fd, &one) == 0 &&
         fstat(other_fd, &other) == 0 && one.st_rdev == other.st_rdev;
}

void ConsoleOutput::Flush() {
  size_t written = 0;
  // write may take only part of the buffer, so this loops. EINTR retries; a zero write or any
  // other error sets failed_ for good. The buffer is emptied either way, dropping what was not
  // written.
  while (!failed_ && written < buffer_.size()) {
    const ssize_t n = write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      failed_ = true;
    }
  }
  buffer_.clear();
}

}  // namespace quill
