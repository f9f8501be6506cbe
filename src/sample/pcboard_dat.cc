#include "sample/pcboard_dat.h"

#include <stdexcept>

namespace quill {

std::vector<std::string> PcboardDatLines(const BoardDescription& board) {
  const auto path = [&](std::string_view relative) { return board.pathOf(relative); };
  const std::string yes = "-1";
  const std::string no = "0";
  const BbsConfig& paths = board.paths;
  // A two-node board with a high-speed modem on COM1, a nightly event at
  // 4 am, callers at level 10 (new) to 30 and the sysop at 110. The sysop
  // shows under the name of users-file record 1 (line 4) and has no
  // password of its own at the call waiting screen (line 3).
  // One group of lines a row, as the comment above it names them.
  // clang-format off
  std::vector<std::string> lines = {
      // 1-9: version, sysop display name and password, real name, graphics;
      // the levels to read all comments and all mail, of the sysop, to copy
      // or move messages.
      board.version, "SYSOP", "", yes, yes, "110", "110", "110", "100",
      // 10-23: the levels of the sysop functions 1 to 14.
      "100", "100", "110", "110", "100", "110", "110", "110", "110", "110", "100", "110", "100",
      "110",
      // 24-27: help files, security files, node chat files, PCBTEXT.
      path("PCB\\HELP\\"), path("PCB\\SECURITY\\"), path("PCB\\CHAT\\"), path("PCB\\GEN\\PCBTEXT"),
      // 28-31: user index directory, USERS, CALLER log, CNAMES.
      paths.userIndexDir, paths.usersFile, path("PCB\\MAIN\\CALLER"), paths.conferenceNamesFile,
      // 32-50: PWRD, FSEC, UPSEC, TCAN, the display files, USERNET, the
      // conference menu, NEWASK, NEWREG, PCBPROT.DAT, DOWNLOAD.TXT, the
      // logoff script and its answers, PCBML.DAT, the group chat topics.
      path("PCB\\MAIN\\PWRD"), path("PCB\\MAIN\\FSEC"), path("PCB\\MAIN\\UPSEC"),
      path("PCB\\MAIN\\TCAN"), path("PCB\\GEN\\WELCOME"), path("PCB\\GEN\\NEWUSER"),
      path("PCB\\GEN\\CLOSED"), path("PCB\\GEN\\WARNING"), path("PCB\\GEN\\EXPIRED"),
      path("PCB\\MAIN\\USERNET.XXX"), path("PCB\\GEN\\CNFN"), path("PCB\\GEN\\NEWASK"),
      path("PCB\\GEN\\NEWREG"), path("PCB\\PCBPROT.DAT"), path("PCB\\GEN\\DOWNLOAD.TXT"),
      path("PCB\\GEN\\LOGOFF"), path("PCB\\MAIN\\LOGOFF.ANS"), path("PCB\\PCBML.DAT"),
      path("PCB\\GEN\\GROUP"),
      // 51-56: carrier wait, port, speed locked at 38400, modem strings.
      "45", "COM1", "38400", yes, "AT&F1&C1&D2&H1&R2S0=0", "ATH1M0",
      // 57-65: CTS/RTS checked; recycling resets the modem and takes it off
      // hook; low speeds allowed.
      no, no, no, yes, yes, no, no, no, yes,
      // 66-67: low baud hours (none).
      "00:00", "00:00",
      // 68-88: the switches of the board's options.
      no, no, no, no, no, no, no, no, no, no, no, yes, no, no, no, yes, yes, no, yes, yes, no,
      // 89-93: keyboard timeout, a network of nodes, this node 1, timeouts.
      "5", yes, "1", "30", "10",
      // 94-96: board name, the viewer of compressed files and their extension.
      board.boardName, path("PCB\\PCBVIEW.BAT"), "ZIP",
      // 97-107: function keys SHIFT-F1 to F10 (none); not used.
      "", "", "", "", "", "", "", "", "", "", "",
      // 108-111: highest conference, message lines, default colour.
      std::to_string(board.highestConference), std::to_string(board.maxMessageLines), "37", no,
      // 112-120: the nightly event at 4 am, upload buffer, disk checks.
      yes, "04:00", "5", yes, no, "32", no, "0", "2048",
      // 121-146: the levels of the commands A to Z (line 127, once G, unused).
      "10", "10", "10", "20", "10", "10", "0", "10", "10", "10", "10", "10", "10", "10", "10", "10",
      "10", "10", "10", "10", "20", "10", "10", "10", "10", "10",
      // 147-153: doors, node chat, registration, USERS, WHO, batch transfers.
      "20", "20", "20", "10", "20", "10", "20",
      // 154-168: colour file, lowest speed, recycling, rings, port IRQ and
      // address (COM1 needs neither), DTR, scrollback, preloading, levels.
      path("PCB\\PCBFILER.DEF"), "1200", "1", "1", "0", "0", no, "200", yes, yes, "100", yes, no,
      yes, no,
      // 169-178: subscriptions, capture limits, event, edit levels, scans.
      "365", "1000", "200", "10", "110", "20", no, no, "20", yes,
      // 179-180: work directory, USERS.INF.
      paths.workDir, paths.usersInfoFile,
      // 181-198: scans, expiry, one-name users, levels, the capture file
      // (named by the caller number), upload checks, page hours, the
      // callers log, logon questions, upload descriptions.
      yes, "30", no, "10", "20", "", yes, yes, "07:00", "22:00", yes, yes, yes, no, yes, yes, yes,
      "10",
      // 199-205: CHAT.DAT, PCBSTATS.DAT, chat menu, NOANSI, slow drives,
      // swap file, swapping.
      path("PCB\\CHAT.DAT"), path("PCB\\PCBSTATS.DAT"), path("PCB\\GEN\\CHTMENU"),
      path("PCB\\GEN\\NOANSI"), "", path("PCB\\WORK\\PCBSWAP"), yes,
      // 206-219: batch uploads, comments, the line separator, modem and
      // node options, new users joined to public conferences, bulletins,
      // MSGS created on join, a USERS file that is not encrypted.
      no, no, board.foreignBoard ? yes : no, no, no, no, no, no, yes, yes, yes, yes, no, no,
      // 220-228: upload credits, default and header colours.
      "1.0", "0.0", "7", "14", "11", "10", "15", "13", "12",
      // 229-233: netmail origin (none), EVENT.DAT, event files, CMD.LST.
      "", path("PCB\\EVENT.DAT"), path("PCB\\EVENT\\"), path("PCB\\CMD.LST"), no,
      // 234-243: levels, environment size.
      "110", "110", "100", "100", "100", "20", "100", "100", "1024", "100",
      // 244-250: ALLFILES.LST (none), reserved, mail prompt, no logon script.
      "", "", "", "", yes, "", "",
      // 251-252: QWK packet name, TRASHCAN.
      board.qwkPacketName, path("PCB\\MAIN\\TRASHCAN"),
      // 253-266: levels, $$LOGON, graphics, aliases, statistics, passwords,
      // group chat.
      "100", "100", yes, no, yes, "", no, no, "0", "0", no, no, "4", yes,
      // 267-272: command display files, joins, registration, OS/2.
      path("PCB\\CMDS\\"), no, no, yes, no, no,
      // 273-282: accounting (off).
      no, no, no, "00:00", "00:00", "", "", "", "", "",
      // 283-300: UUCP (not used).
      "", "", "", "", "", "", "", "", "", "", "0", "", "", no, "0", "0", no, no,
      // 301-309: FidoNet (not used).
      no, no, no, no, "60", "60", "60", "00:00", "00:00",
      // 310-314: accounting days and holidays, moderators, modem strings.
      "", "", "", "", "ATA",
  };
  // clang-format on
  if (lines.size() != kPcboardDatLines) {
    throw std::logic_error("PCBOARD.DAT of " + std::to_string(lines.size()) + " lines");
  }
  return lines;
}

}  // namespace quill
