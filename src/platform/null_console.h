// A console that shows nothing: the screens of a run whose standard output
// belongs to a script (--quiet, --json, --dry-run).
#ifndef QUILLPCB_PLATFORM_NULL_CONSOLE_H_
#define QUILLPCB_PLATFORM_NULL_CONSOLE_H_

#include <string_view>

#include "platform/console.h"

namespace quill {

class NullConsole : public Console {
 public:
  void Clear() override {}
  void SetColor(int, int) override {}
  void MoveTo(int, int) override {}
  int CursorRow() override { return 1; }
  void Write(std::string_view) override {}
  void WriteLine(std::string_view) override {}
  // Nothing is drawn, in place or otherwise.
  bool UpdatesInPlace() const override { return false; }
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_NULL_CONSOLE_H_
