#include "export/bbs_files.h"

#include "bbs/conference.h"
#include "bbs/users.h"
#include "platform/ascii_case.h"
#include "platform/file_identity.h"

namespace quill {

std::optional<std::string> FindBbsFile(Run& run, int16_t conferenceCount, std::string_view path) {
  FileSystem& files = run.host.files;
  std::optional<FileIdentity> target = IdentifyFile(files, path);
  if (!target) return std::nullopt;  // a new file is nobody's
  std::optional<FilePlace> place = LocateFile(files, path);
  auto is_target = [&](std::string_view candidate) {
    std::optional<FileIdentity> identity = IdentifyFile(files, candidate);
    if (!identity) return false;
    if (identity == target) return true;
    // A name that differs only in case: the BBS, which ignores case, would
    // find either file under it. (Only a candidate whose last name could be
    // such a twin is looked up further.)
    const std::string_view last = candidate.substr(candidate.find_last_of("\\/:") + 1);
    if (!place || !EqualFoldingAsciiCase(last, place->name)) return false;
    std::optional<FilePlace> other = LocateFile(files, candidate);
    return other && other->directory == place->directory &&
           EqualFoldingAsciiCase(other->name, place->name);
  };
  const BbsConfig& config = run.config;
  for (const std::string& known :
       {config.configPath, config.conferenceNamesFile, config.conferenceNamesFile + ".@@@",
        config.conferenceNamesFile + ".add", config.usersFile, config.usersInfoFile}) {
    if (is_target(known)) return known;
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string index = config.userIndexDir + UserIndexFileName(std::string(1, letter));
    if (is_target(index)) return index;
  }
  for (int16_t conference = 0; conference >= 0 && conference < conferenceCount; ++conference) {
    ConferenceInfo info = ReadConference(files, config, conference);
    if (info.messageBasePath.empty()) continue;
    for (std::string file : {info.messageBasePath, info.messageBasePath + ".idx"}) {
      if (is_target(file)) return file;
    }
  }
  return std::nullopt;
}

}  // namespace quill
