// The error log: item errors (one conference, one text file) are appended to
// "quillpcb.log" in the current directory, one block per run that has any.
#ifndef QUILLPCB_RUN_ERROR_LOG_H_
#define QUILLPCB_RUN_ERROR_LOG_H_

#include <string_view>

#include "run/run_context.h"

namespace quill {

inline constexpr std::string_view kErrorLogName = "quillpcb.log";

// Appends the message as one line, its control characters made visible
// (platform/visible_text.h); the run's first error writes the block
// header before it (separator, date and time, the syntax used, an empty
// line) and sets run.state.errorsLogged. The log is opened for each write
// and closed right after. The message is kept for WriteLoggedProblems; a log
// that cannot be written costs a line on standard error at once, saying why,
// and the run goes on.
void LogError(Run& run, std::string_view message);

// The same, with what the host said (see problem_report.h) added to the line
// on standard error only: the log keeps the message alone.
void LogError(Run& run, std::string_view message, std::string_view hostDetail);

// Writes each problem logged by the run as one line on standard error, for
// scripts and cron mail; called when the screen is done, so that the lines
// never break into the status line on a terminal.
void WriteLoggedProblems(Run& run);

// Closes the run's block with the separator line.
void CloseErrorLogBlock(Run& run);

}  // namespace quill

#endif  // QUILLPCB_RUN_ERROR_LOG_H_
