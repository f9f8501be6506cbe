#include "export/bbs_files.h"

#include <optional>
#include <string>

#include "bbs/conference.h"
#include "bbs/users.h"
#include "platform/file_identity.h"

namespace quill {

bool IsBbsFile(Run& run, int16_t conferenceCount, std::string_view path) {
  FileSystem& files = run.host.files;
  std::optional<FileIdentity> target = IdentifyFile(files, path);
  if (!target) return false;  // a new file is nobody's
  auto is_target = [&](std::string_view candidate) {
    return IdentifyFile(files, candidate) == target;
  };
  const BbsConfig& config = run.config;
  for (const std::string& known :
       {config.configPath, config.conferenceNamesFile, config.conferenceNamesFile + ".@@@",
        config.conferenceNamesFile + ".add", config.usersFile, config.usersInfoFile}) {
    if (is_target(known)) return true;
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (is_target(config.userIndexDir + UserIndexFileName(std::string(1, letter)))) return true;
  }
  for (int16_t conference = 0; conference >= 0 && conference < conferenceCount; ++conference) {
    ConferenceInfo info = ReadConference(files, config, conference);
    if (info.messageBasePath.empty()) continue;
    if (is_target(info.messageBasePath) || is_target(info.messageBasePath + ".idx")) return true;
  }
  return false;
}

}  // namespace quill
