#include "export/output_file.h"

#include <string>

namespace quill {

std::unique_ptr<File> OpenOutputFile(FileSystem& files, std::string_view outputFile,
                                     bool appendOutput) {
  return files.Open(outputFile, appendOutput ? OpenMode::kAppend : OpenMode::kWriteTruncate);
}

int RunArchiver(Host& host, std::string_view archiverCommand, std::string_view outputFile) {
  host.keyboard.StopWatching();
  std::string path = host.files.HostPath(outputFile).value_or(std::string(outputFile));
  return host.shell.Run(std::string(archiverCommand) + " " + QuoteForShell(path));
}

}  // namespace quill
