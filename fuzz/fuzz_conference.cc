// Conference records, display names and message number ranges: the input's
// parts are the main conference file (.@@@), the additional conference file
// (.add), the head of a message base and the conference number (two bytes,
// little-endian, any sign). The base is written where the conference's
// record leads; every path stays inside the scratch directory. Checks: a
// display name fits its 60 characters, and a conference read as defined has
// a number below the conference count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bbs/bbs_config.h"
#include "bbs/conference.h"
#include "sample/host_files.h"
#include "support/confined_file_system.h"
#include "support/fuzz_input.h"
#include "support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill;
  using fuzzing::ConfinedFileSystem;
  std::vector<std::string> parts = fuzzing::SplitFuzzInput(data, size, 4);
  fuzzing::ClearScratchDir();
  BbsConfig config;
  config.conferenceNamesFile = "C:\\PCB\\CNAMES";
  config.workDir = config.homeDir = "C:\\PCB\\WORK\\";
  WriteHostFile(ConfinedFileSystem::ScratchPathOf("C:\\PCB\\CNAMES.@@@"), parts[0]);
  WriteHostFile(ConfinedFileSystem::ScratchPathOf("C:\\PCB\\CNAMES.add"), parts[1]);
  ConfinedFileSystem files;

  const int16_t count = CountConferences(files, config);
  const auto n = static_cast<int16_t>(fuzzing::NumberFromPart(parts[3], 65536));
  const ConferenceInfo conference = ReadConference(files, config, n);
  if (ConferenceDisplayName(conference).size() > 60) std::abort();
  if (conference.defined() && (n < 0 || n >= count)) std::abort();
  WriteHostFile(ConfinedFileSystem::ScratchPathOf(conference.messageBasePath), parts[2]);
  ReadMessageRange(files, conference);
  return 0;
}
