// The report of a run that shows its screens: the screens themselves tell
// what was posted and exported; a text that --once did not post again gets a
// line of its own once the run is done (not while the status line is drawn).
// With --quiet nothing is shown.
#ifndef QUILLPCB_RUN_SCREEN_REPORT_H_
#define QUILLPCB_RUN_SCREEN_REPORT_H_

#include <string>
#include <vector>

#include "platform/console.h"
#include "run/run_report.h"

namespace quill {

class ScreenReport : public RunReport {
 public:
  ScreenReport(Console& console, bool quiet) : console_(console), quiet_(quiet) {}

 protected:
  void ShowRepeated(const RepeatedText& text) override;
  void ShowEnd(const Run& run, int status, std::string_view refusal) override;

 private:
  Console& console_;
  bool quiet_;
  std::vector<std::string> lines_;
};

// The line that tells of a text --once did not post again:
// "NEWS.TXT: already message 12 of conference 0, not posted again".
std::string RepeatedTextLine(const RepeatedText& text);

}  // namespace quill

#endif  // QUILLPCB_RUN_SCREEN_REPORT_H_
