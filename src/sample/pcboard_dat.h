// PCBOARD.DAT of a working board, line by line, as the BBS's setup program
// of version 15.22 writes it: one value per line, each ending CR LF, YES
// stored as -1 and NO as 0, every line from the version identification
// (line 1) to the modem's answer string (line 314).
#ifndef QUILLPCB_SAMPLE_PCBOARD_DAT_H_
#define QUILLPCB_SAMPLE_PCBOARD_DAT_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/bbs_config.h"

namespace quill {

// The lines version 15.22 writes.
inline constexpr int kPcboardDatLines = 314;

struct BoardDescription {
  std::string version;            // line 1
  std::string boardName;          // line 94
  std::string qwkPacketName;      // line 251: the root name of .QWK and .REP packets
  int32_t highestConference = 0;  // line 108
  int16_t maxMessageLines = 99;   // line 109
  bool foreignBoard = false;      // line 208: message lines end with CR
  // Lines 28, 29, 31, 179 and 180: the user index directory, the users file,
  // the conference files, the work directory and the users information file.
  BbsConfig paths;
  // The path of the board's other files and directories, given below the
  // board's drive ("PCB\\GEN\\WELCOME").
  std::function<std::string(std::string_view)> pathOf;
};

// Lines 1 to kPcboardDatLines, without their CR LF: element n - 1 is line n.
std::vector<std::string> PcboardDatLines(const BoardDescription& board);

}  // namespace quill

#endif  // QUILLPCB_SAMPLE_PCBOARD_DAT_H_
