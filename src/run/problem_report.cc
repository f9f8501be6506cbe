#include "run/problem_report.h"

#include <memory>

#include "platform/cp437.h"
#include "platform/dos_path_resolver.h"
#include "platform/file_identity.h"
#include "platform/file_probes.h"
#include "platform/visible_text.h"

namespace quill {
namespace {

// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    char32_t character = 0;
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else if (!DecodeUtf8(text, &i, &character)) {
      return false;
    }
  }
  return true;
}

// A part of a line on standard error: text that is UTF-8 (host paths, the
// system's words) as it stands, any other as code page 437, the screens'
// own; in either, control characters made visible.
std::string ForTerminal(std::string_view text) {
  return IsUtf8(text) ? VisibleText(text, TextCharset::kUtf8)
                      : Cp437ToUtf8(VisibleText(text, TextCharset::kCp437));
}

// The drive letter of a DOS path, upper case; 0 when it names none.
char DriveLetterOf(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return 0;
  const char c = path[0];
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' ? c : 0;
}

}  // namespace

std::string HostPathText(FileSystem& files, std::string_view path) {
  Result<std::string> host_path = files.HostPath(path);
  return host_path ? *host_path : std::string(path);
}

std::string DescribeFileFailure(FileSystem& files, std::string_view path, const Status& failure) {
  const FailureKind error = failure.kind();
  if (error == FailureKind::kUnmappedDrive && DriveLetterOf(path) != 0) {
    return UnmappedDriveHint(DriveLetterOf(path));
  }
  return HostPathText(files, path) + ": " + SystemErrorText(failure);
}

char UnmappedDriveOf(FileSystem& files, std::string_view path) {
  Result<std::string> host_path = files.HostPath(path);
  if (host_path || host_path.status().kind() != FailureKind::kUnmappedDrive) return 0;
  return DriveLetterOf(path);
}

std::string DescribeIrregularFile(FileSystem& files, std::string_view path) {
  std::optional<std::string> kind = IrregularFileKind(files, path);
  return kind ? HostPathText(files, path) + " is " + *kind + ", not a regular file" : "";
}

std::string DescribeUnreadableFile(FileSystem& files, std::string_view path) {
  Result<std::unique_ptr<File>> file = files.Open(path, OpenMode::kRead);
  if (!file) return DescribeFileFailure(files, path, file.status());
  return HostPathText(files, path) + ": the file is empty";
}

std::string DescribeUncreatableFile(FileSystem& files, std::string_view path) {
  const Status creatable = CheckCreatable(files, path);
  if (!creatable.ok()) return DescribeFileFailure(files, path, creatable);
  return HostPathText(files, path) + ": it could not be created";
}

std::string ConferenceCountText(int32_t count) {
  if (count <= 0) return "the BBS has no conference";
  if (count == 1) return "the BBS has 1 conference, number 0";
  return "the BBS has " + std::to_string(count) + " conferences, numbered 0 to " +
         std::to_string(count - 1);
}

std::string UndefinedConferenceDetail(FileSystem& files, std::string_view conferenceFile) {
  return "its record in " + HostPathText(files, conferenceFile) +
         " has no name, so the BBS does not use it; give -C a conference the BBS has";
}

void WriteProblemLine(std::ostream& errors, std::string_view what, std::string_view detail) {
  // A message that ends its sentence gives its full stop to the detail.
  if (!detail.empty() && what.ends_with('.')) what.remove_suffix(1);
  errors << "quillpcb: " << ForTerminal(what);
  if (!detail.empty()) errors << ": " << ForTerminal(detail);
  errors << '\n';
  errors.flush();
}

}  // namespace quill
