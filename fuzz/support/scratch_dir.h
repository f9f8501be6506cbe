// The scratch directory of one fuzz process: files written from the fuzz
// input and read back by the code under test. Each process has its own, so
// parallel fuzz jobs never share files; it is removed when the process ends.
#ifndef QUILLPCB_FUZZ_SUPPORT_SCRATCH_DIR_H_
#define QUILLPCB_FUZZ_SUPPORT_SCRATCH_DIR_H_

#include <string>
#include <string_view>

namespace quill::fuzzing {

// The directory's host path, created on first use.
const std::string& ScratchDir();

// Removes everything in the scratch directory, so that no file left by one
// input is seen by the next: each input runs on exactly its own files.
void ClearScratchDir();

// Writes `bytes` to the file `relative` below the scratch directory (creating
// its directories) and returns the file's host path.
std::string WriteScratchFile(const std::string& relative, std::string_view bytes);

}  // namespace quill::fuzzing

#endif  // QUILLPCB_FUZZ_SUPPORT_SCRATCH_DIR_H_
