// The command line from argv to the run settings: the input's parts are the
// argv elements (any bytes, read as UTF-8), rebuilt into the argument text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/argv_text.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments = quill::fuzzing::SplitFuzzInput(data, size, 0);
  std::vector<const char*> argv = {"quillpcb"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::string text = quill::ArgumentTextFromArgv(static_cast<int>(argv.size()), argv.data());
  (void)text;
  return 0;
}
