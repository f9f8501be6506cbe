#include "platform/dos_path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/ascii_case.h"

namespace quill {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string StripTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

// The host path with symbolic links resolved, or the path itself when it
// cannot be resolved.
std::string CanonicalOrSelf(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.empty() ? "/" : path.c_str(), buffer) == nullptr) return path;
  return StripTrailingSlashes(buffer);
}

bool IsInside(const std::string& path, const std::string& directory) {
  if (directory.empty()) return !path.empty() && path.front() == '/';
  return path.compare(0, directory.size(), directory) == 0 &&
         (path.size() == directory.size() || path[directory.size()] == '/');
}

// The name under which `name` exists in `directory`: the exact name when it
// exists, else the first entry in byte order equal to it with a to z folded.
// `exact_missing`: the exact name is already known not to exist.
std::optional<std::string> FindEntry(const std::string& directory, std::string_view name,
                                     bool exact_missing) {
  struct stat info;
  if (!exact_missing && ::lstat(JoinHostPath(directory, name).c_str(), &info) == 0) {
    return std::string(name);
  }
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view candidate = entry->d_name;
    if (EqualFoldingAsciiCase(candidate, name) && (!found || candidate < *found)) {
      found = std::string(candidate);
    }
  }
  ::closedir(listing);
  return found;
}

// True when a component of `path` is "..".
bool HasDotDot(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string DriveVariableName(char drive_letter) {
  return std::string("QUILLPCB_DRIVE_") + drive_letter;
}

std::string UnmappedDriveHint(char drive_letter) {
  return std::string("drive ") + drive_letter + ": is not mapped to a host directory; set " +
         DriveVariableName(drive_letter);
}

std::string UnmappedDriveDetail(char drive_letter) {
  const std::string drive = std::string(1, drive_letter) + ":";
  return "drive " + drive + ", which is not mapped to a host directory; set " +
         DriveVariableName(drive_letter) + " to the directory that holds the files of drive " +
         drive;
}

char DriveLetterOf(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return 0;
  const char c = path[0];
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' ? c : 0;
}

std::vector<std::string> UnmappedDriveLines(const FileSystem& files, std::string_view said) {
  std::vector<std::string> lines;
  for (const char drive : files.UnmappedDrives()) {
    if (said.find(DriveVariableName(drive)) != std::string_view::npos) continue;
    lines.push_back(UnmappedDriveHint(drive));
  }
  return lines;
}

DosPathResolver::DosPathResolver(Environment& environment, std::string current_directory)
    : current_directory_(std::move(current_directory)) {
  std::string canonical_current = CanonicalOrSelf(current_directory_);
  size_t best_length = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::optional<std::string> value = environment.Get(DriveVariableName(letter));
    if (!value || value->empty()) continue;
    std::string root = StripTrailingSlashes(*value);
    drive_roots_[letter - 'A'] = root;
    // With nested mappings the innermost drive holds the directory.
    std::string canonical_root = CanonicalOrSelf(root);
    if (IsInside(canonical_current, canonical_root) &&
        (!current_drive_root_ || canonical_root.size() > best_length)) {
      current_drive_root_ = root;
      best_length = canonical_root.size();
    }
  }
}

std::string DosPathResolver::LookupDirectory(const std::string& host_path, bool relative) const {
  if (host_path.empty()) return relative ? current_directory_ : "/";
  if (host_path.front() == '/') return host_path;
  return JoinHostPath(current_directory_, host_path);
}

DosPathResolver::Result DosPathResolver::Resolve(std::string_view dos_path) const {
  std::string_view rest = dos_path;
  std::string host_path;
  bool relative = false;
  if (rest.size() >= 2 && rest[1] == ':' && IsAsciiLetter(rest[0])) {
    char letter = UpperAsciiLetter(rest[0]);
    const std::optional<std::string>& root = drive_roots_[letter - 'A'];
    if (!root) return Result{std::nullopt, letter};
    host_path = *root;
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsSeparator(rest.front())) {
    host_path = current_drive_root_.value_or("");
  } else if (current_drive_root_ && HasDotDot(rest)) {
    // On DOS the current directory lies on a drive, and ".." stops at its
    // root: the path is taken from the current directory as a whole.
    std::string canonical_root = CanonicalOrSelf(*current_drive_root_);
    std::string canonical_start = CanonicalOrSelf(current_directory_);
    // A mapping given relative to the current directory is taken by its
    // real path, which does not depend on where the walk starts.
    const std::string root =
        current_drive_root_->starts_with('/') ? *current_drive_root_ : canonical_root;
    // The current directory is known inside the drive by its real path;
    // the part below the root is put on the root as the mapping names it.
    std::string below = IsInside(canonical_start, canonical_root)
                            ? canonical_start.substr(canonical_root.size())
                            : std::string();
    return Result{LookUp(root + below, rest, false, root.size()), 0};
  } else {
    relative = true;
  }
  const size_t root_length = relative ? std::string::npos : host_path.size();
  return Result{LookUp(std::move(host_path), rest, relative, root_length), 0};
}

std::string DosPathResolver::ResolveHostName(std::string_view host_name) const {
  const bool relative = host_name.empty() || host_name.front() != '/';
  return LookUp("", host_name, relative, std::string::npos);
}

std::string DosPathResolver::LookUp(std::string host_path, std::string_view rest, bool relative,
                                    size_t root_length) const {
  // A path that exists exactly as given needs no lookup: every component
  // of it then exists under its own name, which the lookup would pick first.
  std::string as_given = JoinComponents(host_path, rest, relative, false, root_length);
  struct stat info;
  if (::lstat(LookupDirectory(as_given, relative).c_str(), &info) == 0) return as_given;
  return JoinComponents(std::move(host_path), rest, relative, true, root_length);
}

std::string DosPathResolver::JoinComponents(std::string host_path, std::string_view rest,
                                            bool relative, bool look_up, size_t root_length) const {
  // Once a component is missing, nothing below it can exist.
  bool looking_up = look_up;
  // Every component so far exists under its own name: the path as given was
  // looked up before this walk, so if the last component is reached this
  // way, its exact name is known to be missing.
  bool all_exact = true;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view component = rest.substr(start, end - start);
    const bool last = rest.find_first_not_of("\\/", end) == std::string_view::npos;
    start = end + 1;
    if (component.empty()) continue;
    if (component == ".." && root_length != std::string::npos) {
      // Back to the parent, never above the root.
      const size_t cut = host_path.rfind('/');
      if (host_path.size() > root_length && cut != std::string::npos && cut >= root_length) {
        host_path.resize(cut);
      }
      continue;
    }
    std::string name(component);
    if (looking_up && component != "." && component != "..") {
      std::optional<std::string> found =
          FindEntry(LookupDirectory(host_path, relative), component, all_exact && last);
      if (found && *found != component) all_exact = false;
      if (found) {
        name = std::move(*found);
      } else {
        looking_up = false;
      }
    }
    if (!relative || !host_path.empty()) host_path += '/';
    host_path += name;
  }
  if (!relative && host_path.empty()) host_path.push_back('/');
  return host_path;
}

}  // namespace quill
