#include "run/problem_report.h"

#include <memory>

#include "platform/cp437.h"
#include "platform/dos_path_resolver.h"
#include "platform/file_identity.h"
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

}  // namespace

Status CannotReadRefusal(FileSystem& files, const Status& failure) {
  return Status(failure)
      .WithMessage("CANNOT READ " + failure.path())
      .WithDetail(DescribeFileFailure(files, failure));
}

std::string DescribeIrregularFile(FileSystem& files, std::string_view path) {
  std::optional<std::string> kind = IrregularFileKind(files, path);
  return kind ? HostPathText(files, path) + " is " + *kind + ", not a regular file" : "";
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
