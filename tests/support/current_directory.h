// Runs a test inside a directory: files the program names relative to the
// current directory (the error log, "pcboard.dat", work files) land there.
#ifndef QUILLPCB_TESTS_SUPPORT_CURRENT_DIRECTORY_H_
#define QUILLPCB_TESTS_SUPPORT_CURRENT_DIRECTORY_H_

#include <string>

namespace quill::testing {

// Makes `directory` the process's current directory until the object goes,
// then returns to the directory that was current before.
class CurrentDirectoryScope {
 public:
  explicit CurrentDirectoryScope(const std::string& directory);
  ~CurrentDirectoryScope();
  CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
  CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

 private:
  std::string previous_;
};

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_CURRENT_DIRECTORY_H_
