// The report of --json: standard output carries one JSON object per line in
// place of the screens, for a script to read as the run goes on.
//
// Mode I, one object per message posted (with --dry-run: that would be):
//   {"conference":0,"number":15,"part":1,"parts":2,"lines":98,"to":"ALL",
//    "from":"SYSOP","subject":"NEWS / 1","attachment":"REPORT.000","file":"news.txt"}
// ("attachment" only when a file is attached; "file" is "-" for standard
// input), and one per text --once did not post again:
//   {"conference":0,"already":12,"parts":1,"to":"ALL","from":"SYSOP",
//    "subject":"NEWS","file":"news.txt"}
// Mode O, one object per conference of the export's list:
//   {"conference":1,"messages":17,"private_left_out":2,"pointer":1234}
// ("private_left_out" only when private messages not for the export's reader
// were left out, "pointer" only when -SET moved it). Then one last object
// for the run:
//   {"status":0,"messages":3,"already":0}                  (mode I)
//   {"status":0,"conferences":2,"messages":17,"private_left_out":2,
//    "output":"out.txt"}                                   (mode O)
// with "dry_run":true in a dry run, "problems":[...] with the lines written to
// the error log when there are any, and "refused":"<reason>" when a refusal
// ended the run (exit status 2).
//
// Names and subjects are code page 437 on the BBS; the strings carry them as
// UTF-8. A file name is taken as UTF-8 when it is valid UTF-8, else as code
// page 437.
#ifndef QUILLPCB_RUN_JSON_REPORT_H_
#define QUILLPCB_RUN_JSON_REPORT_H_

#include <ostream>
#include <string_view>

#include "run/run_report.h"

namespace quill {

class JsonReport : public RunReport {
 public:
  JsonReport(std::ostream& output, bool dryRun) : output_(output), dryRun_(dryRun) {}

 protected:
  void ShowPosted(const PostedMessage& message) override;
  void ShowRepeated(const RepeatedText& text) override;
  void ShowVisited(const VisitedConference& conference) override;
  void ShowEnd(const Run& run, int status, std::string_view refusal) override;
  bool ShowsPosted() const override { return true; }

 private:
  std::ostream& output_;
  bool dryRun_;
};

}  // namespace quill

#endif  // QUILLPCB_RUN_JSON_REPORT_H_
