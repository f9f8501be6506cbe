#include "run/required_files.h"

#include <string>

#include "bbs/users.h"
#include "run/problem_report.h"

namespace quill {

Status RequireUserRecord(Run& run, int32_t r, std::string_view userName) {
  FileSystem& files = run.host.files;
  const std::string& path = run.config.usersFile;
  switch (CheckUserRecord(files, run.config, r)) {
    case UserRecordState::kReadable:
      return Status();
    case UserRecordState::kFileUnreadable:
      run.state.refusalDetail = DescribeUnreadableFile(files, path) + "; the record of " +
                                std::string(userName) + " is needed, and the users file is " +
                                "named on line 29 of " + run.config.configPath;
      return Status::Error("CANNOT LOCATE USERS FILE " + path);
    case UserRecordState::kMissing:
      run.state.refusalDetail = "the user index gives record " + std::to_string(r) + " for " +
                                std::string(userName) + ", beyond the end of the users file";
      return Status::Error("USERS FILE " + path + " HOLDS NO RECORD " + std::to_string(r));
  }
  return Status();
}

}  // namespace quill
