// The report of a dry run: one line on standard output for each message that
// would be posted, each text --once would not post again and each conference
// an export would visit, then a line that says nothing was written. Names
// and subjects are shown as on the screens (code page 437, as UTF-8 when the
// locale uses it).
//
//   would post NEWS.TXT as message 15 of conference 0, part 1 of 2: 98 lines,
//     to ALL, from SYSOP, subject "NEWS / 1", attachment REPORT.000
//   would not post NEWS.TXT: already message 12 of conference 0
//   would export 17 messages of conference 1, and set the last-read pointer to 1234
//   dry run: 3 messages would be posted; nothing was written
//
// (each on one line). A refused run shows nothing here: its reason is on
// standard error.
#ifndef QUILLPCB_RUN_DRY_RUN_REPORT_H_
#define QUILLPCB_RUN_DRY_RUN_REPORT_H_

#include <ostream>
#include <string>
#include <string_view>

#include "run/run_report.h"

namespace quill {

class DryRunReport : public RunReport {
 public:
  // `utf8`: the screen text goes out as UTF-8 (console_output.h).
  DryRunReport(std::ostream& output, bool utf8) : output_(output), utf8_(utf8) {}

 protected:
  void ShowPosted(const PostedMessage& message) override;
  void ShowRepeated(const RepeatedText& text) override;
  void ShowVisited(const VisitedConference& conference) override;
  void ShowEnd(const Run& run, int status, std::string_view refusal) override;
  bool ShowsPosted() const override { return true; }

 private:
  // Writes one line of code page 437 text.
  void Line(std::string_view text);

  std::ostream& output_;
  bool utf8_;
};

}  // namespace quill

#endif  // QUILLPCB_RUN_DRY_RUN_REPORT_H_
