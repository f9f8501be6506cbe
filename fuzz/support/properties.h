// The properties several fuzz targets check after a run: the exit status is
// one the program documents, and a host path lies in the scratch directory.
// A fuzz target ends with abort() when one fails, so the fuzzer keeps the input.
#ifndef QUILLPCB_FUZZ_SUPPORT_PROPERTIES_H_
#define QUILLPCB_FUZZ_SUPPORT_PROPERTIES_H_

#include <string_view>

namespace quill::fuzzing {

// Aborts unless `status` is 0 (completed), 1 (item errors logged), 2 (help
// screen with a message) or 3 (aborted).
void RequireDocumentedExitStatus(int status);

// True when `host_path` names the scratch directory or a path below it, and
// climbs out of it by no ".." component.
bool InScratchDir(std::string_view host_path);

// True when the DOS path `dos_path` has a ".." component: such a path may
// lead out of the directory its drive maps to.
bool ClimbsUp(std::string_view dos_path);

}  // namespace quill::fuzzing

#endif  // QUILLPCB_FUZZ_SUPPORT_PROPERTIES_H_
