/*
 * Gathers the BBS files that exist, with their host identity, and answers whether a path names one
 * of them. The constructor adds the fixed files, the 26 user index files and each defined
 * conference's message base and index, then orders their positions by device, inode and gathering
 * order. FindMember binary-searches that order, so among members sharing one identity the earliest
 * gathered is returned. Find falls back to a linear scan for a member in the same directory whose
 * name differs only in case, and FindOther is FindMember with one conference's base or index
 * excluded.
 */
#include "bbs/bbs_files.h"

#include <algorithm>
#include <tuple>

#include "bbs/conference.h"
#include "bbs/users.h"
#include "platform/ascii_case.h"

namespace quill {

BbsFileSet::BbsFileSet(FileSystem& files, const BbsConfig& config, int32_t conferenceCount)
    : files_(files) {
  for (const std::string& known :
       {config.configPath, config.conferenceNamesFile, config.conferenceNamesFile + ".@@@",
        config.conferenceNamesFile + ".add", config.usersFile, config.usersInfoFile}) {
    // Add keeps only a path that IdentifyFile can identify, so a missing file is never a member.
    Add(known);
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // The directory is joined by plain concatenation, so without a trailing separator it would run
    // into the file name.
    Add(config.userIndexDir + UserIndexFileName(std::string(1, letter)));
  }
  // One ConferenceReader opens the conference files once for the whole loop, not once per
  // conference.
  const ConferenceReader conferences(files, config);
  for (int32_t conference = 0; conference < conferenceCount; ++conference) {
    const ConferenceInfo info = conferences.Read(conference);
    // The conference number and the index flag are recorded so FindOther can exclude exactly a
    // conference's own base or its own index.
    if (!info.defined() || info.messageBasePath.empty()) continue;
    Add(info.messageBasePath, conference, false);
    Add(info.messageBasePath + ".idx", conference, true);
  }
  byIdentity_.resize(members_.size());
  for (size_t i = 0; i < members_.size(); ++i) byIdentity_[i] = i;
  std::sort(byIdentity_.begin(), byIdentity_.end(), [this](size_t a, size_t b) {
    const FileIdentity& x = members_[a].identity;
    const FileIdentity& y = members_[b].identity;
    // With the position as the last key, the order is total and members of one identity stay in
    // gathering order, which FindMember relies on to return the earliest.
    return std::tie(x.device, x.inode, a) < std::tie(y.device, y.inode, b);
  });
}

void BbsFileSet::Add(std::string_view path, int32_t conference, bool index) {
  if (std::optional<FileIdentity> identity = IdentifyFile(files_, path)) {
    members_.push_back({*identity, std::string(path), conference, index});
  }
}

std::optional<std::string> BbsFileSet::FindMember(std::string_view path, int32_t skipConference,
                                                  bool skipIndex) const {
  const std::optional<FileIdentity> target = IdentifyFile(files_, path);
  if (!target) return std::nullopt;  // a new file is nobody's
  // The comparison uses only device and inode, so lower_bound lands on the first member of the
  // target identity and the loop walks that equal run.
  auto first = std::lower_bound(byIdentity_.begin(), byIdentity_.end(), *target,
                                [this](size_t member, const FileIdentity& identity) {
                                  const FileIdentity& x = members_[member].identity;
                                  return std::tie(x.device, x.inode) <
                                         std::tie(identity.device, identity.inode);
                                });
  for (auto it = first; it != byIdentity_.end() && members_[*it].identity == *target; ++it) {
    const Member& member = members_[*it];
    // With skipConference -1 nothing is skipped. Otherwise only the entry matching both the
    // conference and the index flag is passed over, so conference 3's base still counts against
    // conference 3's index path.
    const bool skipped =
        skipConference >= 0 && member.conference == skipConference && member.index == skipIndex;
    if (!skipped) return member.name;
  }
  return std::nullopt;
}

std::optional<std::string> BbsFileSet::Find(std::string_view path) const {
  if (std::optional<std::string> member = FindMember(path, -1, false)) return member;
  return FindCaseTwin(path);
}

std::optional<std::string> BbsFileSet::FindCaseTwin(std::string_view path) const {
  if (!IdentifyFile(files_, path)) return std::nullopt;  // a new file is nobody's
  const std::optional<FilePlace> place = LocateFile(files_, path);
  if (!place) return std::nullopt;
  for (const Member& member : members_) {
    // Only a member whose last name could be such a twin is looked up further.
    const std::string_view name = member.name;
    // When the name has no separator, find_last_of gives npos and npos + 1 wraps to 0, so the
    // whole name is compared.
    const std::string_view last = name.substr(name.find_last_of("\\/:") + 1);
    if (!EqualFoldingAsciiCase(last, place->name)) continue;
    const std::optional<FilePlace> other = LocateFile(files_, member.name);
    // The twin is a different host file from the member, so it is matched by LocateFile's
    // directory and name rather than by identity.
    if (other && other->directory == place->directory &&
        EqualFoldingAsciiCase(other->name, place->name)) {
      return member.name;
    }
  }
  return std::nullopt;
}

std::optional<std::string> BbsFileSet::FindOther(std::string_view path, int32_t conference,
                                                 bool index) const {
  return FindMember(path, conference, index);
}

}  // namespace quill
