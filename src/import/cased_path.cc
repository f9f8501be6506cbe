#include "import/cased_path.h"

#include <algorithm>
#include <optional>

namespace quill {

std::string CasedDosPath(FileSystem& files, std::string_view path) {
  const std::string given(path);
  if (path.size() < 3 || path[1] != ':' || (path[2] != '\\' && path[2] != '/')) return given;
  Result<std::string> root = files.HostPath(std::string(path.substr(0, 2)) + "\\");
  Result<std::string> host = files.HostPath(path);
  if (!root || !host) return given;
  while (!root->empty() && root->back() == '/') root->pop_back();
  // The host path lies below the drive's directory: what follows it is the
  // path on the drive.
  if (!host->starts_with(*root) || host->size() <= root->size() || (*host)[root->size()] != '/') {
    return given;
  }
  std::string onDrive = host->substr(root->size());
  std::replace(onDrive.begin(), onDrive.end(), '/', '\\');
  return std::string(path.substr(0, 2)) + onDrive;
}

}  // namespace quill
