// The check of a whole BBS, as quillpcb-check runs it: the BBS is found the
// way quillpcb finds it (PCBDAT or the -X path, PCBDRIVE and PCBDIR, the
// drive mappings of the file system), and the message base of each
// conference asked for is checked against its index (base_checker.h), after
// its repair with --repair (base_repair.h).
#ifndef QUILLPCB_CHECK_BBS_CHECK_H_
#define QUILLPCB_CHECK_BBS_CHECK_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace quill {

struct BbsCheckSettings {
  // Replaces the PCBOARD.DAT path of the environment when not empty.
  std::string pcboardDatPath{};
  // Number lists such as "1;3-5"; empty: every defined conference.
  std::vector<std::string> conferenceLists{};
  // Also a line for every conference checked, with its message counts.
  bool verbose = false;
  bool help = false;     // show the usage and check nothing
  bool version = false;  // show the name and version and check nothing
  // Repair each conference asked for (base_repair.h) before checking it.
  bool repair = false;
};

// The settings from the arguments after the program name: -v or --verbose,
// -h or --help, --version, --repair, -X<path> or -X <path>, and conference
// lists (a list may start with "-": -5 is 0 to 5). A failure, saying which,
// for an unknown option or an -X without a path.
Result<BbsCheckSettings> ParseCheckArguments(const std::vector<std::string>& arguments);

// Checks the BBS; every problem is one line to `print` (code page 437 text,
// without line break, its control characters made visible as
// platform/visible_text.h tells). Returns the number of problems. A BBS that cannot be
// found, a conference asked for that does not exist or is not defined, and a
// defined conference without a message base path are problems too.
int64_t CheckBbs(FileSystem& files, Environment& environment, const BbsCheckSettings& settings,
                 const std::function<void(const std::string&)>& print);
// The same, with the clock that tells the age of a lock for --repair. The
// repair's lines come before the problems of the conference they concern
// and do not count as problems.
int64_t CheckBbs(FileSystem& files, Environment& environment, Clock& clock,
                 const BbsCheckSettings& settings,
                 const std::function<void(const std::string&)>& print);

}  // namespace quill

#endif  // QUILLPCB_CHECK_BBS_CHECK_H_
