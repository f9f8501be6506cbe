#include "bbs/bbs_config.h"

#include <array>
#include <memory>
#include <optional>

#include "platform/decimal.h"
#include "platform/line_reader.h"
#include "platform/file_probes.h"

namespace quill {
namespace {

constexpr int kUserIndexDirLine = 28;
constexpr int kUsersFileLine = 29;
constexpr int kConferenceNamesLine = 31;
constexpr int kMaxMessageLinesLine = 109;
constexpr int kWorkDirLine = 179;
constexpr int kUsersInfoFileLine = 180;
constexpr int kForeignBoardLine = 208;
constexpr int16_t kUnlimitedMessageLines = 32000;

}  // namespace

void LocateConfig(Environment& environment, FileSystem& files, BbsConfig& config) {
  config.configPath = environment.Get("PCBDAT").value_or("");
  if (config.configPath.empty() && FileExistsNotEmpty(files, "pcboard.dat")) {
    config.configPath = "PCBOARD.DAT";
  }
  config.homeDir = environment.Get("PCBDRIVE").value_or("") + environment.Get("PCBDIR").value_or("");
  if (!config.homeDir.empty() && config.homeDir.back() != '\\') config.homeDir.push_back('\\');
}

void ReadConfig(FileSystem& files, BbsConfig& config) {
  // lines[n] holds line n, or the last line read when the file ended before it.
  std::array<std::string, kUsersInfoFileLine + 1> lines;
  Result<std::unique_ptr<File>> file = files.Open(config.configPath, OpenMode::kRead);
  std::optional<std::string> foreignBoard;
  if (file) {
    LineReader reader(**file);
    std::string last;
    for (int n = 1; n <= kUsersInfoFileLine; ++n) {
      std::string line;
      if (reader.ReadLine(&line)) last = std::move(line);
      lines[n] = last;
    }
    // Line 208 is read only where the file holds it.
    std::string line;
    int n = kUsersInfoFileLine;
    while (n < kForeignBoardLine && reader.ReadLine(&line)) ++n;
    if (n == kForeignBoardLine) foreignBoard = std::move(line);
  }
  config.userIndexDir = lines[kUserIndexDirLine];
  config.usersFile = lines[kUsersFileLine];
  config.conferenceNamesFile = lines[kConferenceNamesLine];
  config.maxMessageLines = RoundToInt16(ReadDecimal(lines[kMaxMessageLinesLine], true));
  if (config.maxMessageLines == 0) config.maxMessageLines = kUnlimitedMessageLines;
  config.workDir = lines[kWorkDirLine];
  config.usersInfoFile = lines[kUsersInfoFileLine];
  config.lineSeparator = LineSeparatorOf(foreignBoard);
}

char LineSeparatorOf(std::optional<std::string_view> line208) {
  const bool foreign = line208 && ReadDecimal(*line208, true) != 0;
  return static_cast<char>(foreign ? kForeignLineSeparator : kLineSeparator);
}

void NormalizeConfigPaths(BbsConfig& config) {
  for (std::string* path : {&config.conferenceNamesFile, &config.usersFile, &config.usersInfoFile,
                            &config.userIndexDir, &config.workDir}) {
    *path = NormalizePath(*path, config.homeDir);
  }
}

void MakeWorkDirHome(BbsConfig& config) {
  for (std::string* directory : {&config.workDir, &config.userIndexDir}) {
    if (directory->empty() || directory->back() != '\\') directory->push_back('\\');
  }
  config.homeDir = config.workDir;
}

std::string NormalizePath(std::string_view path, std::string_view homeDir) {
  std::string home(homeDir);
  if (path.starts_with(".\\")) return home + std::string(path.substr(2));
  if (path.starts_with("..\\")) return home + std::string(path);
  if (path.size() >= 3 && path.substr(1, 2) == ":\\") return std::string(path);
  return home + std::string(path);
}

}  // namespace quill
