/*
 * Checks and explains the user files of the BBS for refusals and reports. RequireUserRecord tells
 * a users file that cannot be read from one too short to hold the wanted record, and returns a
 * Status whose message, path and detail go to the screen and standard error. DescribeUnknownUser
 * explains why a name was not found in the user index. Both prefer RelativeConfigPathHint's advice
 * when it has any, and otherwise point at the configuration line that names the file.
 */
#include "run/required_files.h"

#include <memory>
#include <string>

#include "bbs/users.h"
#include "run/problem_report.h"

namespace quill {

// Returns an empty Status when record `r` is there. There are two refusals: the file cannot be
// read, or the record lies past the file's end. `userName` only names whose record it is in the
// detail.
Status RequireUserRecord(Run& run, int32_t r, std::string_view userName) {
  FileSystem& files = run.host.files;
  const std::string& path = run.config.usersFile;
  const Result<bool> there = HasUserRecord(files, run.config, r);
  // A failed Result means the users file could not be checked at all, which is a different refusal
  // from a record that is not there.
  if (!there) {
    const std::string hint =
        RelativeConfigPathHint(run.host.environment, files, run.config, path, kUsersFileLine);
    return Status(there.status())
        .WithMessage("CANNOT LOCATE USERS FILE " + path)
        .WithDetail(DescribeFileFailure(files, there.status()) + "; the record of " +
                    std::string(userName) + " is needed, and " +
                    (hint.empty() ? "the users file is named on line 29 of " + run.config.configPath
                                  : hint));
  }
  // The file was read, but record `r` lies past its end, so the refusal carries the users file's
  // path itself.
  if (!*there) {
    return Status::Error("USERS FILE " + path + " HOLDS NO RECORD " + std::to_string(r))
        .WithPath(path)
        .WithDetail("the user index gives record " + std::to_string(r) + " for " +
                    std::string(userName) + ", beyond the end of the users file");
  }
  return Status();
}

std::string DescribeUnknownUser(Run& run, std::string_view userName, std::string_view option) {
  FileSystem& files = run.host.files;
  const BbsConfig& config = run.config;
  // The index file is chosen from the name, so a missing or unopenable file alone means the name
  // cannot be indexed.
  const std::string index = config.userIndexDir + UserIndexFileName(userName);
  const std::string give = "give " + std::string(option) + " the name of a user as the BBS has it";
  // An index file that is there but empty indexes no name; one that cannot
  // be opened says why.
  if (Result<std::unique_ptr<File>> opened = files.Open(index, OpenMode::kRead); !opened) {
    const std::string why = DescribeFileFailure(files, opened.status());
    const std::string hint = RelativeConfigPathHint(run.host.environment, files, config,
                                                    config.userIndexDir, kUserIndexDirLine);
    if (!hint.empty()) return why + "; " + hint;
    return why + ": no user's name is indexed there (the user index directory is line 28 of " +
           config.configPath + "); " + give;
  }
  std::string detail = std::string(userName) + " is not in the user index " +
                       HostPathText(files, index) + " of the users file " +
                       HostPathText(files, config.usersFile) + "; " + give;
  // A name longer than the index keeps cannot match any entry, so the limit is added to the
  // advice.
  if (userName.size() > UserIndexEntry::kIndexNameLength) {
    detail += " (at most " + std::to_string(UserIndexEntry::kIndexNameLength) + " characters)";
  }
  return detail;
}

}  // namespace quill
