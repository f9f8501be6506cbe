/*
 * Confines every file operation to the scratch directory by turning the whole given path into a
 * single file name there, then passing the call on to the wrapped DirectFileSystem. Each
 * path-taking override maps its path through ScratchPathOf first, so two paths that differ only in
 * their separators, such as "A\B" and "A/B", reach the same file.
 */
#include "support/confined_file_system.h"

#include "support/scratch_dir.h"

namespace quill::fuzzing {

std::string ConfinedFileSystem::ScratchPathOf(std::string_view path) {
  // The prefix keeps "." and ".." from naming a directory.
  std::string name = "f_";
  // Each separator becomes "_", so "C:\PCB/x" maps to "f_C:_PCB_x" and no subdirectory is ever
  // named.
  for (char c : path) name.push_back(c == '/' || c == '\\' ? '_' : c);
  return ScratchDir() + "/" + name;
}

Result<std::unique_ptr<File>> ConfinedFileSystem::Open(std::string_view path, OpenMode mode) {
  return FileSystemWrapper::Open(ScratchPathOf(path), mode);
}

Status ConfinedFileSystem::Delete(std::string_view path) {
  return FileSystemWrapper::Delete(ScratchPathOf(path));
}

Result<FileTime> ConfinedFileSystem::ModificationTime(std::string_view path) {
  return FileSystemWrapper::ModificationTime(ScratchPathOf(path));
}

// Reports the mapped scratch path directly, without asking the wrapped file system.
Result<std::string> ConfinedFileSystem::HostPath(std::string_view path) {
  return ScratchPathOf(path);
}

// Relative names have no directory of their own here, so the scratch directory serves as the
// current one.
std::string ConfinedFileSystem::CurrentDirectory() { return ScratchDir(); }

Status ConfinedFileSystem::CheckWritable(std::string_view path) {
  return FileSystemWrapper::CheckWritable(ScratchPathOf(path));
}

Result<FileFacts> ConfinedFileSystem::Examine(std::string_view path, Links links) {
  return FileSystemWrapper::Examine(ScratchPathOf(path), links);
}

Result<FileFacts> ConfinedFileSystem::ExamineDirectory(std::string_view path) {
  return FileSystemWrapper::ExamineDirectory(ScratchPathOf(path));
}

}  // namespace quill::fuzzing
