// What a run tells a script beside its screens: each message posted (in a
// dry run: that would be), each text found posted before (--once), each
// conference an export visited, the problems logged, and how the run ended.
// The drivers call it where these happen; the form chosen on the command line
// (the screens, --quiet, --dry-run, --json) decides what is shown, and where.
#ifndef QUILLPCB_RUN_RUN_REPORT_H_
#define QUILLPCB_RUN_RUN_REPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_context.h"

namespace quill {

// One message an import posted. Names and subject in code page 437, as
// stored; `file` the input file as the run named it.
struct PostedMessage {
  int32_t conference = 0;
  int32_t number = 0;
  int part = 0;   // its part of the text: 0 for a text of one message, else 1, 2, ...
  int lines = 0;  // lines of its text, the tagline and "(continued)" included
  std::string to;
  std::string from;
  std::string subject;     // as the header shows it, with " / n" on a part
  std::string attachment;  // the stored name of the attached file's copy; "" for none
  std::string file;
  int parts = 1;  // parts of the text; set by the report once the text is done
};

// A text that --once found posted before, and did not post again.
struct RepeatedText {
  int32_t conference = 0;
  int32_t number = 0;  // its first message
  int32_t parts = 1;
  std::string to;
  std::string from;
  std::string subject;  // without a part's " / n"
  std::string file;
};

// One conference of an export's list, once visited (or passed over).
struct VisitedConference {
  int32_t conference = 0;
  int32_t messages = 0;            // messages written to the output from it
  std::optional<int32_t> pointer;  // the last-read pointer -SET wrote, if any
  int32_t privateLeftOut = 0;      // private messages left out: not for the export's reader
};

// What the run did, counted as the report was told.
struct ReportCounts {
  int32_t messagesPosted = 0;
  int32_t textsRepeated = 0;
  int32_t conferencesVisited = 0;
  int32_t messagesExported = 0;
  int32_t privateLeftOut = 0;
};

class RunReport {
 public:
  virtual ~RunReport() = default;

  // Mode I: a part of the text being imported was posted. The parts of a
  // text are shown together once it is done, when their count is known.
  void PartPosted(PostedMessage message);
  // The text being imported is done (whole, or stopped part-way).
  void TextDone();
  void TextPostedBefore(const RepeatedText& text);
  // Mode O.
  void ConferenceVisited(const VisitedConference& conference);
  // A line written to the error log.
  void ProblemLogged(std::string_view problem);
  // The run ends with exit status `status`; `refusal` is the message of the
  // screen that ended it, if any. Called once, last.
  void RunEnded(const Run& run, int status, std::string_view refusal);

 protected:
  virtual void ShowPosted(const PostedMessage& /*message*/) {}
  virtual void ShowRepeated(const RepeatedText& /*text*/) {}
  virtual void ShowVisited(const VisitedConference& /*conference*/) {}
  virtual void ShowEnd(const Run& /*run*/, int /*status*/, std::string_view /*refusal*/) {}
  // True for a form that shows each message posted: only then are the parts
  // of a text kept until it is done.
  virtual bool ShowsPosted() const { return false; }

  const ReportCounts& counts() const { return counts_; }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<PostedMessage> text_;  // the parts of the text being imported
  ReportCounts counts_;
  std::vector<std::string> problems_;
};

// The report of `run`: the one the command line chose, or one that shows
// nothing when the run has none.
RunReport& ReportOf(Run& run);

// How each form names things.
// `file` as the JSON report names it: "-" for standard input.
std::string ReportedFileName(std::string_view file);
// `file` as a line of text shows it, in code page 437 (FileNameInCp437):
// "standard input" for standard input.
std::string ShownFileName(std::string_view file);
// A file name in code page 437, for a screen: one that is valid UTF-8 (as
// typed on the command line) converted, any other as it stands.
std::string FileNameInCp437(std::string_view file);
// A file name in UTF-8: one that is valid UTF-8 as it stands, any other taken
// as code page 437.
std::string FileNameInUtf8(std::string_view file);
// "message 12" or "messages 12 to 14" for a text of `parts` messages.
std::string MessageNumbers(int32_t first, int32_t parts);

}  // namespace quill

#endif  // QUILLPCB_RUN_RUN_REPORT_H_
