// A Host made of doubles, for tests: the screen double as console, host paths
// used directly as file paths (DirectFileSystem), and scripted clock,
// environment, shell, keyboard and signals.
#ifndef QUILLPCB_TESTS_SUPPORT_TEST_HOST_H_
#define QUILLPCB_TESTS_SUPPORT_TEST_HOST_H_

#include <sstream>

#include "platform/host.h"
#include "support/direct_file_system.h"
#include "support/host_doubles.h"
#include "support/screen_double.h"

namespace quill::testing {

struct TestHost {
  explicit TestHost(FileSystem* file_system = nullptr)
      : host{file_system != nullptr ? *file_system : direct_files,
             screen,
             keyboard,
             signals,
             clock,
             environment,
             shell,
             errors} {}

  DirectFileSystem direct_files;
  ScreenDouble screen;
  ScriptedKeyboard keyboard;
  FakeSignals signals;
  FakeClock clock;
  FakeEnvironment environment;
  RecordingShell shell;
  std::ostringstream errors;
  Host host;
};

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_TEST_HOST_H_
