/*
 * Counts each event the drivers report and passes it to the virtual Show hooks of the chosen form.
 * Posted parts are held in text_ until TextDone or RunEnded, so each part is shown knowing how
 * many parts its text had. The file holds the file-name helpers the forms share. They choose
 * between code page 437 and UTF-8 by whether a name decodes as UTF-8.
 */
#include "run/run_report.h"

#include <utility>

#include "platform/cp437.h"
#include "platform/standard_input_files.h"

namespace quill {

void RunReport::PartPosted(PostedMessage message) {
  // Counted before the ShowsPosted check, so counts() includes posts that a form which shows
  // nothing never keeps.
  ++counts_.messagesPosted;
  if (!ShowsPosted()) return;
  // A text of one message arrives with part 0 and is stored as part 1, so every shown part is
  // numbered from 1.
  if (message.part == 0) message.part = 1;
  text_.push_back(std::move(message));
}

void RunReport::TextDone() {
  for (PostedMessage& message : text_) {
    // Every part of the text gets the same total: three held parts each show parts = 3.
    message.parts = static_cast<int>(text_.size());
    ShowPosted(message);
  }
  text_.clear();
}

void RunReport::TextPostedBefore(const RepeatedText& text) {
  ++counts_.textsRepeated;
  ShowRepeated(text);
}

void RunReport::ConferenceVisited(const VisitedConference& conference) {
  ++counts_.conferencesVisited;
  counts_.messagesExported += conference.messages;
  counts_.privateLeftOut += conference.privateLeftOut;
  ShowVisited(conference);
}

void RunReport::ProblemLogged(std::string_view problem) { problems_.emplace_back(problem); }

void RunReport::RunEnded(const Run& run, int status, std::string_view refusal) {
  // The parts of a text cut short by the end of the run.
  TextDone();
  ShowEnd(run, status, refusal);
}

RunReport& ReportOf(Run& run) {
  // This one shared base report has hooks that show nothing. It is returned whenever run.report is
  // null.
  static RunReport silent;
  return run.report != nullptr ? *run.report : silent;
}

std::string ReportedFileName(std::string_view file) {
  return file == kStandardInputPath ? std::string("-") : std::string(file);
}

namespace {

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    char32_t character;
    // ASCII bytes pass one at a time. Any byte from 0x80 up must begin a sequence that DecodeUtf8
    // accepts, and one rejected sequence makes the whole name not UTF-8.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (!DecodeUtf8(text, &at, &character)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string FileNameInCp437(std::string_view file) {
  return IsUtf8(file) ? Utf8ToCp437(file) : std::string(file);
}

std::string FileNameInUtf8(std::string_view file) {
  return IsUtf8(file) ? std::string(file) : Cp437ToUtf8(file);
}

std::string ShownFileName(std::string_view file) {
  return file == kStandardInputPath ? std::string(kStandardInputName) : FileNameInCp437(file);
}

std::string MessageNumbers(int32_t first, int32_t parts) {
  // A parts value of 0 or 1 gives the single form. First 12 with parts 3 gives "messages 12 to
  // 14".
  if (parts <= 1) return "message " + std::to_string(first);
  return "messages " + std::to_string(first) + " to " + std::to_string(first + parts - 1);
}

}  // namespace quill
