/*
 * Finds PCBOARD.DAT and the home directory from the environment, reads the needed lines into
 * BbsConfig, and resolves paths against the home directory. LocateConfig must run before
 * ReadConfig, which opens config.configPath. The paths are normalised with NormalizeConfigPaths,
 * and MakeWorkDirHome later makes the work directory the home. RelativeConfigPathHint explains a
 * relative path that was resolved from the current directory.
 */
#include "bbs/bbs_config.h"

#include <array>
#include <memory>
#include <optional>

#include "platform/decimal.h"
#include "platform/line_reader.h"
#include "platform/file_probes.h"

namespace quill {
namespace {

constexpr int kMaxMessageLinesLine = 109;
constexpr int kForeignBoardLine = 208;
constexpr int16_t kUnlimitedMessageLines = 32000;

}  // namespace

void LocateConfig(Environment& environment, FileSystem& files, BbsConfig& config) {
  config.configPath = environment.Get("PCBDAT").value_or("");
  // PCBDAT takes priority; the file in the current directory is used only when it exists and is
  // not empty.
  if (config.configPath.empty() && FileExistsNotEmpty(files, "pcboard.dat")) {
    config.configPath = "PCBOARD.DAT";
  }
  // PCBDRIVE "C:" and PCBDIR "\PCB" give "C:\PCB\"; the backslash is added only to a non-empty
  // home.
  config.homeDir = environment.Get("PCBDRIVE").value_or("") + environment.Get("PCBDIR").value_or("");
  if (!config.homeDir.empty() && config.homeDir.back() != '\\') config.homeDir.push_back('\\');
}

std::string RelativeConfigPathHint(Environment& environment, FileSystem& files,
                                   const BbsConfig& config, std::string_view path, int line) {
  const bool onDrive = path.size() >= 2 && path[1] == ':';
  const bool fromRoot = !path.empty() && (path[0] == '\\' || path[0] == '/');
  // A path with a drive, or one starting at a root, does not depend on the current directory, so
  // it gets no hint.
  if (onDrive || fromRoot) return "";
  if (!environment.Get("PCBDRIVE").value_or("").empty() ||
      !environment.Get("PCBDIR").value_or("").empty()) {
    return "";
  }
  return "line " + std::to_string(line) + " of " + config.configPath + " gives " +
         std::string(path) +
         ", a path from the BBS's home directory, and neither PCBDRIVE nor PCBDIR is set, so it "
         "was taken from the current directory " +
         files.CurrentDirectory() +
         "; set PCBDRIVE and PCBDIR to the BBS's home directory as the BBS has them (such as "
         "PCBDRIVE=C: and PCBDIR=\\PCB)";
}

int ReadConfig(FileSystem& files, BbsConfig& config) {
  // lines[n] holds line n, or the last line read when the file ended before it.
  std::array<std::string, kUsersInfoFileLine + 1> lines;
  int linesRead = 0;
  Result<std::unique_ptr<File>> file = files.Open(config.configPath, OpenMode::kRead);
  std::optional<std::string> foreignBoard;
  if (file) {
    LineReader reader(**file);
    std::string last;
    for (int n = 1; n <= kUsersInfoFileLine; ++n) {
      std::string line;
      if (reader.ReadLine(&line)) {
        // Blanks and tabs behind a value are no part of it: a path that
        // kept them would name no file.
        line.erase(line.find_last_not_of(" \t") + 1);
        last = std::move(line);
        linesRead = n;
      }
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
  // A limit of 0 means unlimited, which is stored as 32000.
  if (config.maxMessageLines == 0) config.maxMessageLines = kUnlimitedMessageLines;
  config.workDir = lines[kWorkDirLine];
  config.usersInfoFile = lines[kUsersInfoFileLine];
  config.lineSeparator = LineSeparatorOf(foreignBoard);
  return linesRead;
}

char LineSeparatorOf(std::optional<std::string_view> line208) {
  // Any non-zero value makes the board foreign, so "-1" and "1" both select 0x0D.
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
    // An empty directory becomes "\"; the backslash is added before homeDir copies workDir, so the
    // new home also ends in "\".
    if (directory->empty() || directory->back() != '\\') directory->push_back('\\');
  }
  config.homeDir = config.workDir;
}

// With home "C:\PCB\", ".\MAIN\USERS" becomes "C:\PCB\MAIN\USERS" and "..\WORK" becomes
// "C:\PCB\..\WORK", while "D:\PCB\MAIN\USERS.INF" is kept as it is.
std::string NormalizePath(std::string_view path, std::string_view homeDir) {
  std::string home(homeDir);
  if (path.starts_with(".\\")) return home + std::string(path.substr(2));
  if (path.starts_with("..\\")) return home + std::string(path);
  if (path.size() >= 3 && path.substr(1, 2) == ":\\") return std::string(path);
  return home + std::string(path);
}

}  // namespace quill
