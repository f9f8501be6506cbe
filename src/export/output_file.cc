/*
 * Opens the export's output file, and afterwards runs the archiver over it through the host's
 * shell.
 */
#include "export/output_file.h"

#include <string>

namespace quill {

Result<std::unique_ptr<File>> OpenOutputFile(FileSystem& files, std::string_view outputFile,
                                             bool appendOutput) {
  return files.Open(outputFile, appendOutput ? OpenMode::kAppend : OpenMode::kWriteTruncate);
}

int RunArchiver(Host& host, std::string_view archiverCommand, std::string_view outputFile) {
  host.keyboard.StopWatching();
  Result<std::string> host_path = host.files.HostPath(outputFile);
  // When the file system gives no host path, the name as typed goes to the shell instead.
  const std::string path = host_path ? *host_path : std::string(outputFile);
  return host.shell.Run(std::string(archiverCommand) + " " + QuoteForShell(path));
}

}  // namespace quill
