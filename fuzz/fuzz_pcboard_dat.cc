// PCBOARD.DAT and the start-up path set-up: the input's parts are the file's
// bytes and the values of PCBDRIVE and PCBDIR. An export run finds the file
// through PCBDAT on drive C, which maps to the scratch directory, reads it,
// normalises its paths and probes the conference definition file through the
// DOS path rules; the export driver's stand-in resolves every path of the
// configuration. Nothing outside the scratch directory is written.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_path_resolver.h"
#include "platform/posix_file_system.h"
#include "run/run_main.h"
#include "support/fuzz_input.h"
#include "support/scratch_dir.h"
#include "support/test_host.h"

namespace {

void NoImport(quill::Run&) {}

void ResolvePaths(quill::Run& run) {
  const quill::BbsConfig& config = run.config;
  for (const std::string& path : {config.userIndexDir, config.usersFile, config.usersInfoFile,
                                  config.workDir, config.conferenceNamesFile + ".add"}) {
    run.host.files.HostPath(path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill;
  std::vector<std::string> parts = fuzzing::SplitFuzzInput(data, size, 3);
  fuzzing::ClearScratchDir();
  fuzzing::WriteScratchFile("PCBOARD.DAT", parts[0]);

  FakeEnvironment environment;
  environment.variables[DriveVariableName('C')] = fuzzing::ScratchDir();
  environment.variables["PCBDAT"] = "C:\\PCBOARD.DAT";
  environment.variables["PCBDRIVE"] = parts[1];
  environment.variables["PCBDIR"] = parts[2];
  PosixFileSystem files(environment);
  testing::TestHost test_host(&files);
  test_host.environment.variables = environment.variables;
  RunMain(test_host.host, "O C:\\OUT.TXT", {NoImport, ResolvePaths});
  return 0;
}
