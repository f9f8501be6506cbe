#include "run/error_log.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/visible_text.h"
#include "run/problem_report.h"
#include "run/run_report.h"

namespace quill {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

std::string SeparatorLine() { return std::string(79, '\xCD') + std::string(kLineBreak); }

std::string BlockHeader(Run& run) {
  const DateTime now = run.host.clock.Now();
  // mm-dd-yyyy and hh:mm:ss of the moment the header is written.
  char moment[96];
  std::snprintf(moment, sizeof moment, "%02d-%02d-%04d at %02d:%02d:%02d", now.month, now.day,
                now.year, now.hour, now.minute, now.second);
  std::string header = SeparatorLine();
  header +=
      "Errors encountered at QUILLPCB session " + std::string(moment) + std::string(kLineBreak);
  header += "Syntax used: QUILLPCB " + VisibleText(run.argumentText, TextCharset::kCp437) +
            std::string(kLineBreak);
  header += kLineBreak;
  return header;
}

// Opens the log for appending, writes `text` and closes it again.
Status AppendToLog(FileSystem& files, std::string_view text) {
  Result<std::unique_ptr<File>> log = files.Open(kErrorLogName, OpenMode::kAppend);
  if (!log) return log.status();
  return (*log)->Append(text.data(), text.size());
}

// The line on standard error for a log that could not be written: what the
// host said about it and what was to be written.
void ReportUnwritableLog(Run& run, std::string_view what, const Status& failure) {
  WriteProblemLine(run.host.errors,
                   "cannot write the error log " + std::string(kErrorLogName) + " (" +
                       DescribeFileFailure(run.host.files, failure) + ")",
                   what);
}

}  // namespace

void LogError(Run& run, std::string_view message) { LogError(run, message, ""); }

void LogError(Run& run, std::string_view message, std::string_view hostDetail) {
  Status written;
  if (!run.state.errorsLogged) {
    written = AppendToLog(run.host.files, BlockHeader(run));
    // The run has item errors from now on, whether or not the header reached
    // the disk: the closing notice and the exit status must say so.
    run.state.errorsLogged = true;
  }
  // The log stays text whose only control bytes are its line breaks.
  const Status line = AppendToLog(
      run.host.files, VisibleText(message, TextCharset::kCp437) + std::string(kLineBreak));
  // The first failure is the one reported.
  if (written.ok()) written = line;
  if (written.ok()) {
    run.state.loggedProblems.emplace_back(message, hostDetail);
  } else {
    ReportUnwritableLog(run, message, written);
  }
  ReportOf(run).ProblemLogged(message);
}

void WriteLoggedProblems(Run& run) {
  for (const auto& [message, hostDetail] : run.state.loggedProblems) {
    WriteProblemLine(run.host.errors, message, hostDetail);
  }
  run.state.loggedProblems.clear();
}

void CloseErrorLogBlock(Run& run) {
  if (const Status closed = AppendToLog(run.host.files, SeparatorLine()); !closed.ok()) {
    ReportUnwritableLog(run, "the closing separator line", closed);
  }
}

}  // namespace quill
