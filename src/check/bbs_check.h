// The check of a whole BBS, as quillpcb-check runs it: the BBS is found the
// way quillpcb finds it (PCBDAT or the -X path, PCBDRIVE and PCBDIR, the
// drive mappings of the file system), and the message base of each
// conference asked for is checked against its index (base_checker.h).
#ifndef QUILLPCB_CHECK_BBS_CHECK_H_
#define QUILLPCB_CHECK_BBS_CHECK_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace quill {

struct BbsCheckSettings {
  // Replaces the PCBOARD.DAT path of the environment when not empty.
  std::string pcboardDatPath{};
  // Number lists such as "1;3-5"; empty: every defined conference.
  std::vector<std::string> conferenceLists{};
  // Also a line for every conference checked, with its message counts.
  bool verbose = false;
  bool help = false;  // show the usage and check nothing
};

// The settings from the arguments after the program name: -v, -h or --help,
// -X<path> or -X <path>, and conference lists (a list may start with "-": -5
// is 0 to 5). nullopt, with `error` set, for an unknown option or an -X
// without a path.
std::optional<BbsCheckSettings> ParseCheckArguments(const std::vector<std::string>& arguments,
                                                    std::string& error);

// Checks the BBS; every problem is one line to `print` (code page 437 text,
// without line break). Returns the number of problems. A BBS that cannot be
// found, a conference asked for that does not exist or is not defined, and a
// defined conference without a message base path are problems too.
int64_t CheckBbs(FileSystem& files, Environment& environment, const BbsCheckSettings& settings,
                 const std::function<void(const std::string&)>& print);

}  // namespace quill

#endif  // QUILLPCB_CHECK_BBS_CHECK_H_
