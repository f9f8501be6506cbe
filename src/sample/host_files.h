// Temporary directories for tests that work on real files.
#ifndef QUILLPCB_SAMPLE_HOST_FILES_H_
#define QUILLPCB_SAMPLE_HOST_FILES_H_

#include <string>

namespace quill {

// A fresh, empty directory below the system's temporary directory, removed
// with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string Join(const std::string& relative) const;

 private:
  std::string path_;
};

// Writes `bytes` to the host file `path`, creating missing directories.
void WriteHostFile(const std::string& path, const std::string& bytes);
// The whole content of the host file `path` ("" when missing).
std::string ReadHostFile(const std::string& path);
bool HostFileExists(const std::string& path);

}  // namespace quill

#endif  // QUILLPCB_SAMPLE_HOST_FILES_H_
