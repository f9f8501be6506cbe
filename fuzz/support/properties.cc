/*
 * Checks run after a fuzz target: an exit status within the documented range, whether a host path
 * stays inside the scratch directory, and whether a DOS path has a ".." component.
 */
#include "support/properties.h"

#include <cstdlib>
#include <string>

#include "support/scratch_dir.h"

namespace quill::fuzzing {

void RequireDocumentedExitStatus(int status) {
  if (status < 0 || status > 3) std::abort();
}

bool InScratchDir(std::string_view host_path) {
  const std::string& scratch = ScratchDir();
  if (host_path.substr(0, scratch.size()) != scratch) return false;
  std::string_view rest = host_path.substr(scratch.size());
  // Requires a "/" right after the prefix, so a scratch directory "/tmp/abc" does not accept
  // "/tmp/abc2/x".
  if (!rest.empty() && rest.front() != '/') return false;
  // A separator doubled, or "." components, stay inside; ".." may not.
  for (size_t start = 0; start <= rest.size();) {
    size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    if (rest.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool ClimbsUp(std::string_view dos_path) {
  for (size_t start = 0; start <= dos_path.size();) {
    size_t end = dos_path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = dos_path.size();
    std::string_view component = dos_path.substr(start, end - start);
    // "C:.." starts its path with the component behind the drive.
    if (component.size() >= 2 && component[1] == ':') component.remove_prefix(2);
    if (component == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace quill::fuzzing
