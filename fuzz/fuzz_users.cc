// User lookup, users records and users information records: the input's
// parts are a user name index file, the users file, the users information
// file, the name looked up, and six bytes of numbers (conference count,
// conference, users-file record number; two bytes each, little-endian).
// Every reader and writer runs on them. Checks: no file is created or grows,
// and the scan flags cover whole bytes, at least 40 conferences.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bbs/bbs_config.h"
#include "bbs/reading_state.h"
#include "bbs/users.h"
#include "sample/host_files.h"
#include "support/confined_file_system.h"
#include "support/fuzz_input.h"
#include "support/scratch_dir.h"
#include "support/test_host.h"

namespace {

uintmax_t SizeOf(const std::string& path) {
  std::error_code error;
  uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill;
  using fuzzing::ConfinedFileSystem;
  std::vector<std::string> parts = fuzzing::SplitFuzzInput(data, size, 5);
  const std::string& name = parts[3];
  const std::string& numbers = parts[4];
  auto number_at = [&](size_t offset) {
    return static_cast<int16_t>(
        fuzzing::NumberFromPart(offset < numbers.size() ? numbers.substr(offset, 2) : "", 65536));
  };
  const int16_t conference_count = number_at(0);
  const int16_t conference = number_at(2);
  const int16_t record = number_at(4);

  fuzzing::ClearScratchDir();
  BbsConfig config;
  config.userIndexDir = "C:\\PCB\\INDEX\\";
  config.usersFile = "C:\\PCB\\USERS";
  config.usersInfoFile = "C:\\PCB\\USERS.INF";
  const std::string index_file =
      ConfinedFileSystem::ScratchPathOf(config.userIndexDir + UserIndexFileName(name));
  const std::string users_file = ConfinedFileSystem::ScratchPathOf(config.usersFile);
  const std::string info_file = ConfinedFileSystem::ScratchPathOf(config.usersInfoFile);
  WriteHostFile(index_file, parts[0]);
  WriteHostFile(users_file, parts[1]);
  WriteHostFile(info_file, parts[2]);
  ConfinedFileSystem files;
  testing::TestHost test(&files);

  FindUser(files, config, name);
  ReadSysopName(files, config);
  ReadLastRead(files, config, record, conference_count, conference);
  const std::vector<bool> scan = ReadScanFlags(files, config, record, conference_count);
  if (record >= 1 && (scan.size() % 8 != 0 || scan.size() < 40)) std::abort();
  QueryConferenceFlags(files, config, record, conference_count, conference);
  // A write may fail on these files; what matters is that neither file changes length.
  (void)MarkAddressee(test.host, config, record, conference_count, conference);
  (void)WriteLastRead(test.host, config, record, conference_count, conference, 12345);
  if (SizeOf(users_file) != parts[1].size() || SizeOf(info_file) != parts[2].size()) std::abort();
  return 0;
}
