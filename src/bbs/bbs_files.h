// The BBS's own files, told apart by their host identity: an output file of
// the export must be none of them, and a conference's message base or index
// must be none but its own, for anything written there would destroy another
// file of the BBS.
#ifndef QUILLPCB_BBS_BBS_FILES_H_
#define QUILLPCB_BBS_BBS_FILES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/bbs_config.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"

namespace quill {

// The files of the BBS that exist when it is gathered: PCBOARD.DAT, the
// conference files (the names file, its ".@@@" and ".add" files), the users
// file, the users information file, the user index files "pcbndx.a" to
// "pcbndx.z", and the message base and index of each of the
// `conferenceCount` conferences. Files are compared by their host identity,
// so any spelling of a path, a symbolic link or a path relative to another
// directory is recognised; a file that does not exist is none of them.
class BbsFileSet {
 public:
  BbsFileSet(FileSystem& files, const BbsConfig& config, int32_t conferenceCount);

  // The path (as the BBS names it) of the BBS's file that `path` names, or
  // of the BBS's file beside which `path` names an existing file whose name
  // differs from it only in case (the BBS, which ignores case, would find
  // either under that name); nullopt for any other path.
  std::optional<std::string> Find(std::string_view path) const;

  // The same, but conference `conference`'s own message base (or, with
  // `index`, its own index) does not count: the other BBS file that the
  // conference's base or index path names, when it names one.
  std::optional<std::string> FindOther(std::string_view path, int32_t conference, bool index) const;

 private:
  struct Member {
    FileIdentity identity;
    std::string name;
    int32_t conference = -1;  // -1 for the files that belong to no conference
    bool index = false;
  };
  void Add(std::string_view path, int32_t conference = -1, bool index = false);
  // The member beside which the existing file `path` lies under a name that
  // differs from the member's only in case.
  std::optional<std::string> FindCaseTwin(std::string_view path) const;
  // The first member (in the order gathered) that `path` names and that is
  // not the one `skip` says; nullopt when there is none.
  std::optional<std::string> FindMember(std::string_view path, int32_t skipConference,
                                        bool skipIndex) const;

  FileSystem& files_;
  std::vector<Member> members_;  // in the order gathered
  // Positions in members_, ordered by identity, then by position: the
  // lookups of a check over tens of thousands of conferences stay cheap.
  std::vector<size_t> byIdentity_;
};

}  // namespace quill

#endif  // QUILLPCB_BBS_BBS_FILES_H_
