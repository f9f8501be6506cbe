// Everything the program uses of its host, bundled for the run.
#ifndef QUILLPCB_PLATFORM_HOST_H_
#define QUILLPCB_PLATFORM_HOST_H_

#include <ostream>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/shell.h"

namespace quill {

struct Host {
  FileSystem& files;
  Console& console;
  Keyboard& keyboard;
  Signals& signals;
  Clock& clock;
  Environment& environment;
  Shell& shell;
  std::ostream& errors;  // standard error: hints that are not part of the screen
  // Standard output as a stream, for the lines a script reads (--json,
  // --dry-run) while the screens are off; null for std::cout.
  std::ostream* output = nullptr;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_HOST_H_
