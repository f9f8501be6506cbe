// The BBS's configuration as the program uses it: paths, the line limit and
// the line separator of message text from PCBOARD.DAT, and the home
// directory for relative paths.
#ifndef QUILLPCB_BBS_BBS_CONFIG_H_
#define QUILLPCB_BBS_BBS_CONFIG_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "msgbase/line_separator.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace quill {

struct BbsConfig {
  std::string configPath;           // PCBOARD.DAT
  std::string homeDir;              // base of relative paths; empty or ends in "\"
  std::string userIndexDir;         // line 28
  std::string usersFile;            // line 29
  std::string conferenceNamesFile;  // line 31
  int16_t maxMessageLines = 32000;  // line 109
  std::string workDir;              // line 179
  std::string usersInfoFile;        // line 180
  // Line 208: the byte that ends every line of message text. 0xE3 on an
  // ordinary board; 0x0D on a "foreign" board (line 208 non-zero), whose
  // code page uses 0xE3 for a letter.
  char lineSeparator = static_cast<char>(kLineSeparator);
};

// The line separator that line 208 of PCBOARD.DAT gives: 0x0D when it holds a
// non-zero number (the BBS stores YES as "-1"), else 0xE3; a file without
// line 208, written by an older version of the BBS, is an ordinary board.
char LineSeparatorOf(std::optional<std::string_view> line208);

// Finds PCBOARD.DAT (PCBDAT, else "pcboard.dat" in the current directory) and
// the home directory (PCBDRIVE + PCBDIR). Never fails: what is not found
// stays empty.
void LocateConfig(Environment& environment, FileSystem& files, BbsConfig& config);

// The last line of PCBOARD.DAT that the program needs: a shorter file is
// refused (lines read only where present, such as 208, stay optional).
inline constexpr int kLastNeededConfigLine = 180;

// Reads the lines the program uses from config.configPath, each without the
// blanks and tabs behind its value. A line beyond the end of the file repeats
// the last line read (line 208 is taken only where the file holds it); an
// unreadable file leaves every path empty, the line limit at 32000 and the
// board ordinary. Returns how many lines were read, up to
// kLastNeededConfigLine: fewer means that the file ends before a line the
// program needs.
int ReadConfig(FileSystem& files, BbsConfig& config);

// The first step of the start-up path set-up: the five paths read from
// PCBOARD.DAT (conference names, users, users information, user index
// directory, work directory), in this order, normalised against homeDir, each
// result replacing its input.
void NormalizeConfigPaths(BbsConfig& config);

// The last step, once the conference definition file is found: workDir and
// userIndexDir end in "\", and the work directory becomes the home of all
// later relative paths (those of the conference records).
void MakeWorkDirHome(BbsConfig& config);

// The lines of PCBOARD.DAT that name the BBS's files and directories.
inline constexpr int kUserIndexDirLine = 28;
inline constexpr int kUsersFileLine = 29;
inline constexpr int kConferenceNamesLine = 31;
inline constexpr int kWorkDirLine = 179;
inline constexpr int kUsersInfoFileLine = 180;

// For a file of the BBS that could not be used, at `path` as taken from line
// `line` of PCBOARD.DAT: when the path is relative and neither PCBDRIVE nor
// PCBDIR is set, so that it was taken from the current directory, the words
// that say so and the variables to set; empty otherwise.
std::string RelativeConfigPathHint(Environment& environment, FileSystem& files,
                                   const BbsConfig& config, std::string_view path, int line);

// Resolves a path from the BBS's files against the home directory: ".\x"
// and plain relative names are placed below it, "..\x" climbs from it, and a
// path with a drive and root stays as it is.
std::string NormalizePath(std::string_view path, std::string_view homeDir);

}  // namespace quill

#endif  // QUILLPCB_BBS_BBS_CONFIG_H_
