// quillpcb: imports text files into, and exports messages out of, the message
// bases of a PCBoard BBS whose drives are directories of this host.
#include <unistd.h>

#include <iostream>
#include <memory>

#include "export/export_driver.h"
#include "import/import_driver.h"
#include "platform/argv_text.h"
#include "platform/host.h"
#include "platform/posix_file_system.h"
#include "platform/posix_shell.h"
#include "platform/posix_signals.h"
#include "platform/process_environment.h"
#include "platform/standard_input_files.h"
#include "platform/standard_descriptors.h"
#include "platform/stdout_console.h"
#include "platform/system_clock.h"
#include "platform/terminal_keyboard.h"
#include "run/run_main.h"

int main(int argc, char** argv) {
  quill::HoldStandardDescriptors();
  quill::ProcessEnvironment environment;
  quill::PosixSignals signals;
  quill::PosixFileSystem host_files(environment);
  // "-" and "@-" read the text or the list from standard input.
  quill::StandardInputFiles files(host_files, STDIN_FILENO, signals);
  std::unique_ptr<quill::Console> console = quill::MakeStdoutConsole();
  quill::TerminalKeyboard keyboard(STDIN_FILENO, STDOUT_FILENO);
  quill::SystemClock clock;
  quill::PosixShell shell;
  quill::Host host{files,       *console, keyboard,  signals,   clock,
                   environment, shell,    std::cerr, &std::cout};
  const quill::ModeDrivers drivers{&quill::ImportMessages, &quill::ExportMessages};
  const int status = quill::RunMain(host, quill::CommandLineFromArgv(argc, argv), drivers);
  // The run is complete: a signal from now on must not end the program
  // while its handlers are taken down, nor change its exit status.
  signals.HoldUntilExit();
  return status;
}
