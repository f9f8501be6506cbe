/*
 * Formats one line per dry-run event and a closing summary, all written through Line, which
 * converts the code page 437 text for the screen. The Show methods override RunReport hooks, and
 * ShowEnd reads its totals from counts() and problems().
 */
#include "run/dry_run_report.h"

#include "platform/console_output.h"
#include "run/run_end.h"

namespace quill {
namespace {

// `count` and the noun, in its plural form unless the count is 1.
std::string Count(int32_t count, std::string_view noun) {
  // Count(1, "line") gives "1 line" and Count(17, "message") gives "17 messages"; a count of 0
  // also takes the plural.
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace

void DryRunReport::Line(std::string_view text) {
  std::string line;
  AppendScreenText(text, utf8_, line);
  // Flushed after every line, so each line is out on the stream before the run goes on.
  output_ << line << '\n' << std::flush;
}

void DryRunReport::ShowPosted(const PostedMessage& message) {
  std::string line = "would post " + ShownFileName(message.file) + " as message " +
                     std::to_string(message.number) + " of conference " +
                     std::to_string(message.conference) + ", part " + std::to_string(message.part) +
                     " of " + std::to_string(message.parts) + ": " + Count(message.lines, "line") +
                     ", to " + message.to + ", from " + message.from + ", subject \"" +
                     message.subject + "\"";
  if (!message.attachment.empty()) line += ", attachment " + message.attachment;
  Line(line);
}

void DryRunReport::ShowRepeated(const RepeatedText& text) {
  Line("would not post " + ShownFileName(text.file) + ": already " +
       MessageNumbers(text.number, text.parts) + " of conference " +
       std::to_string(text.conference));
}

void DryRunReport::ShowVisited(const VisitedConference& conference) {
  std::string line = "would export " + Count(conference.messages, "message") + " of conference " +
                     std::to_string(conference.conference);
  if (conference.privateLeftOut > 0) {
    line += " and leave out " + Count(conference.privateLeftOut, "private message");
  }
  // The pointer clause appears only when the optional holds a value.
  if (conference.pointer) {
    line += ", and set the last-read pointer to " + std::to_string(*conference.pointer);
  }
  Line(line);
}

void DryRunReport::ShowEnd(const Run& run, int status, std::string_view) {
  // A refused run writes no summary; its reason goes to standard error instead.
  if (status == kExitFatalMessage) return;
  const RunSettings& settings = run.settings;
  std::string line = "dry run: ";
  if (settings.mode == "I") {
    line += Count(counts().messagesPosted, "message") + " would be posted";
    if (counts().textsRepeated > 0) {
      line += ", " + Count(counts().textsRepeated, "text") + " not (posted before)";
    }
  } else if (settings.mode == "O") {
    // For example, visits of 17 and 1 messages give "18 messages of 2 conferences would be
    // exported to out.txt".
    line += Count(counts().messagesExported, "message") + " of " +
            Count(counts().conferencesVisited, "conference") + " would be exported to " +
            FileNameInCp437(settings.outputFileTyped);
    if (!settings.archiverCommand.empty()) {
      // Shows the command as it was typed rather than the stored form: the test stores GZIP and
      // shows gzip.
      line += " and archived with \"" + FileNameInCp437(settings.archiverCommandTyped) + "\"";
    }
    if (counts().privateLeftOut > 0) {
      line += ", " + Count(counts().privateLeftOut, "private message") + " left out";
    }
  } else {
    return;
  }
  if (!problems().empty())
    line += ", " + Count(static_cast<int32_t>(problems().size()), "problem") + " on standard error";
  // An aborted dry run still gets its summary, marked as cut short.
  if (status == kExitAborted) line += ", when aborted";
  Line(line + "; nothing was written");
}

}  // namespace quill
