// PCBOARD.DAT and the start-up path set-up: the input's parts are the file's
// bytes and the values of PCBDRIVE and PCBDIR. An export run finds the file
// through PCBDAT on drive C, which maps to the scratch directory, reads it,
// normalises its paths and probes the conference definition file through the
// DOS path rules; the export driver's stand-in resolves every path of the
// configuration. Nothing outside the scratch directory is written.
// Checks: the exit status is one of 0 to 3; every path of the configuration
// on drive C (which climbs up by no "..") resolves to the scratch directory
// or below it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_path_resolver.h"
#include "platform/posix_file_system.h"
#include "run/run_main.h"
#include "support/fuzz_input.h"
#include "support/properties.h"
#include "support/scratch_dir.h"
#include "support/test_host.h"

namespace {

quill::Status NoImport(quill::Run&) { return quill::Status(); }

// Whether `path` is a path on drive C.
bool OnDriveC(const std::string& path) {
  const size_t start = path.find_first_not_of(' ');
  return start != std::string::npos && path.size() >= start + 2 &&
         (path[start] == 'C' || path[start] == 'c') && path[start + 1] == ':';
}

quill::Status ResolvePaths(quill::Run& run) {
  const quill::BbsConfig& config = run.config;
  for (const std::string& path : {config.userIndexDir, config.usersFile, config.usersInfoFile,
                                  config.workDir, config.conferenceNamesFile + ".add"}) {
    const quill::Result<std::string> host_path = run.host.files.HostPath(path);
    if (!OnDriveC(path) || quill::fuzzing::ClimbsUp(path)) continue;
    if (!host_path || !quill::fuzzing::InScratchDir(*host_path)) std::abort();
  }
  return quill::Status();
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
  fuzzing::RequireDocumentedExitStatus(
      RunMain(test_host.host, "O C:\\OUT.TXT", {NoImport, ResolvePaths}));
  return 0;
}
