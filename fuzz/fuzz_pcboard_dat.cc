// PCBOARD.DAT and the start-up path resolution: the input's parts are the
// file's bytes and the values of PCBDRIVE and PCBDIR. The file is found
// through PCBDAT on drive C, which maps to the scratch directory; the five
// paths are normalised and resolved through the DOS path rules, and the
// conference definition file is probed, as at the start of a run. Nothing is
// written.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bbs/bbs_config.h"
#include "platform/dos_path_resolver.h"
#include "platform/host_doubles.h"
#include "platform/posix_file_system.h"
#include "run/probes.h"
#include "support/fuzz_input.h"
#include "support/scratch_dir.h"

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
  std::ostringstream errors;
  PosixFileSystem files(environment, errors);

  BbsConfig config;
  LocateConfig(environment, files, config);
  ReadConfig(files, config);
  for (std::string* path : {&config.conferenceNamesFile, &config.usersFile, &config.usersInfoFile,
                            &config.userIndexDir, &config.workDir}) {
    *path = NormalizePath(*path, config.homeDir);
    files.HostPath(*path);
  }
  FileExistsNotEmpty(files, config.conferenceNamesFile + ".@@@");
  return 0;
}
