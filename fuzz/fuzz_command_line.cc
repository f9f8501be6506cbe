// The command line, from argv to the run settings: the input's parts are the
// argv elements (any bytes, read as UTF-8). They are rebuilt into the
// argument text, and the run goes through the tokenizer, the mode checks, the
// option parser and the start-up checks (the help screens included) up to
// the point where a mode driver would take over. Every file the command line
// names is kept in the scratch directory; PCBOARD.DAT, its conference
// definition file and the input files IN.TXT and LIST.TXT exist there.
// Checks: the exit status is one of 0 to 3; every path the command line
// gives the mode driver (PCBOARD.DAT, input, attached and output file)
// resolves to a file directly in the scratch directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/argv_text.h"
#include "run/run_main.h"
#include "sample/host_files.h"
#include "support/confined_file_system.h"
#include "support/fuzz_input.h"
#include "support/properties.h"
#include "support/scratch_dir.h"
#include "support/test_host.h"

namespace {

using quill::fuzzing::ConfinedFileSystem;

void WriteConfinedFile(const std::string& path, const std::string& bytes) {
  quill::WriteHostFile(ConfinedFileSystem::ScratchPathOf(path), bytes);
}

// A PCBOARD.DAT whose conference definition file is CNAMES.
std::string ConfigText() {
  std::string text;
  for (int line = 1; line <= 180; ++line) text += line == 31 ? "CNAMES\r\n" : "WORK\r\n";
  return text;
}

// The mode driver's stand-in: resolves the paths the command line named.
quill::Status ResolvePaths(quill::Run& run) {
  const quill::RunSettings& settings = run.settings;
  for (const std::string& path : {settings.pcboardDatPath, settings.inputSpec,
                                  settings.attachFile, settings.outputFile}) {
    if (path.empty()) continue;
    const quill::Result<std::string> host_path = run.host.files.HostPath(path);
    if (!host_path || !quill::fuzzing::InScratchDir(*host_path) ||
        host_path->find('/', quill::fuzzing::ScratchDir().size() + 1) != std::string::npos) {
      std::abort();
    }
  }
  return quill::Status();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string config_text = ConfigText();
  std::vector<std::string> arguments = quill::fuzzing::SplitFuzzInput(data, size, 0);
  std::vector<const char*> argv = {"quillpcb"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());

  quill::fuzzing::ClearScratchDir();
  WriteConfinedFile("PCBOARD.DAT", config_text);
  WriteConfinedFile("CNAMES.@@@", std::string(2 + 548, '\0'));
  WriteConfinedFile("IN.TXT", "A LINE\r\n");
  WriteConfinedFile("LIST.TXT", "IN.TXT\r\n");
  ConfinedFileSystem files;
  quill::testing::TestHost test_host(&files);
  test_host.environment.variables["PCBDAT"] = "PCBOARD.DAT";
  quill::fuzzing::RequireDocumentedExitStatus(quill::RunMain(
      test_host.host, quill::ArgumentTextFromArgv(static_cast<int>(argv.size()), argv.data()),
      {ResolvePaths, ResolvePaths}));
  return 0;
}
