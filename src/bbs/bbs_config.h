// The BBS's configuration as the program uses it: paths and the line limit
// from PCBOARD.DAT, and the home directory for relative paths.
#ifndef QUILLPCB_BBS_BBS_CONFIG_H_
#define QUILLPCB_BBS_BBS_CONFIG_H_

#include <cstdint>
#include <string>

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
};

}  // namespace quill

#endif  // QUILLPCB_BBS_BBS_CONFIG_H_
