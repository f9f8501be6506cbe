#include "export/export_driver.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bbs/conference.h"
#include "bbs/number_list.h"
#include "bbs/reading_state.h"
#include "bbs/users.h"
#include "console/progress.h"
#include "export/bbs_files.h"
#include "export/conference_export.h"
#include "export/message_list.h"
#include "export/message_writer.h"
#include "export/output_file.h"
#include "platform/ascii_case.h"
#include "platform/buffered_writer.h"
#include "platform/status.h"
#include "run/abort.h"
#include "run/error_log.h"

namespace quill {
namespace {

// The conferences to visit, in order: "ALL" every conference, "A" those the
// user selected for scanning, anything else those of a number list.
std::vector<int16_t> ConferencesToVisit(const ExportJob& job, const std::string& conferenceSpec) {
  std::vector<int16_t> conferences;
  if (conferenceSpec == "ALL" || conferenceSpec == "A") {
    // Flags of numbers at or above the count belong to no conference.
    for (int16_t c = 0; c < job.conferenceCount; ++c) {
      const auto flag = static_cast<size_t>(c);
      if (conferenceSpec == "ALL" || (flag < job.scanFlags.size() && job.scanFlags[flag])) {
        conferences.push_back(c);
      }
    }
    return conferences;
  }
  const std::string mask = ParseNumberList(conferenceSpec, job.conferenceCount);
  for (size_t n = 0; n < mask.size(); ++n) {
    if (mask[n] == '1') conferences.push_back(static_cast<int16_t>(n));
  }
  return conferences;
}

// The set-up up to the lists: every refusal comes before the output file is
// touched. A failure is the refusal, for the output help screen.
Status PrepareExport(ExportJob& job) {
  Run& run = job.run;
  const RunSettings& settings = run.settings;
  FileSystem& files = run.host.files;
  job.conferenceCount = CountConferences(files, run.config);
  job.userRecordNumber = FindUser(files, run.config, settings.userName);
  if (job.userRecordNumber <= 0) {
    return Status::Error("'" + settings.userName + "' IS INVALID USER NAME");
  }
  std::string sysopName = ReadSysopName(files, run.config);
  job.scanFlags = ReadScanFlags(files, run.config, job.userRecordNumber, job.conferenceCount);
  job.nameFilters = MakeNameFilters(settings, sysopName);
  job.textFilter = UpperAscii(settings.textFilter);
  job.style = HeaderStyleOf(settings.longHeader, settings.noHeader);

  Result<MessageSelection> selection = DecodeMessageSelection(settings.messageSpec);
  if (!selection) return selection.status();
  job.selection = *selection;
  if (job.selection.form == MessageSelection::Form::kList) {
    // Every conference takes its messages from this one list.
    job.messageList = MessageList(ReadMessageNumberList(settings.messageSpec));
  }
  std::string conferenceSpec = settings.conferenceSpec.empty() ? "ALL" : settings.conferenceSpec;
  job.conferences = ConferencesToVisit(job, conferenceSpec);
  job.conferenceTotal = static_cast<int64_t>(job.conferences.size());
  if (auto bbs_file = FindBbsFile(run, job.conferenceCount, settings.outputFileTyped)) {
    run.state.refusalDetail = "the output file " + settings.outputFileTyped + " is the BBS's " +
                              *bbs_file + "; name another output file";
    return Status::Error("OUTPUT FILE " + settings.outputFile + " IS A FILE OF THE BBS");
  }
  return Status();
}

// The output file, created or opened for appending; a failure is the refusal
// for the output help screen.
Result<std::unique_ptr<File>> OpenOutput(Run& run) {
  const RunSettings& settings = run.settings;
  std::unique_ptr<File> output_file =
      OpenOutputFile(run.host.files, settings.outputFileTyped, settings.appendOutput);
  if (output_file == nullptr) return Status::Error("CANNOT CREATE FILE " + settings.outputFile);
  return output_file;
}

// The conference loop, writing to `output_file`. Returns when every
// conference is visited, or with the failure of a file that could not be
// written. Each visited conference leaves the output flushed; the file is
// closed on return.
Status VisitConferences(ExportJob& job, std::unique_ptr<File> output_file) {
  Run& run = job.run;
  const RunSettings& settings = run.settings;
  BufferedWriter output(*output_file);
  const std::unique_ptr<MessageWriter> writer = MakeMessageWriter(settings.outputForm, output);
  job.output = &output;
  job.writer = writer.get();
  Console& console = run.host.console;
  BeginStatusLine(console, run.progress, StatusKind::kExport);
  run.state.messagesProcessed = 0;
  Status visited;
  for (int64_t position = 1; position <= job.conferenceTotal; ++position) {
    run.state.conferencesProcessed = static_cast<int16_t>(position);
    CheckAbort(run);
    int16_t conference = job.conferences[static_cast<size_t>(position - 1)];
    ShowConferenceNumber(console, run.progress, conference);
    visited = ExportConference(job, conference, position);
    if (!visited.ok()) break;
    DrawProgressBar(console, run.progress, static_cast<float>(position),
                    static_cast<float>(job.conferenceTotal));
  }
  if (visited.ok()) {
    writer->Finish();
    if (!output.Flush()) visited = OutputFailure(run);
  }
  job.writer = nullptr;
  job.output = nullptr;
  return visited;
}

}  // namespace

Status ExportMessages(Run& run) {
  ArmEscAbort(run);
  ExportJob job(run);
  if (Status prepared = PrepareExport(job); !prepared.ok()) return prepared;
  Result<std::unique_ptr<File>> output_file = OpenOutput(run);
  if (!output_file) return output_file.status();
  const Status visited = VisitConferences(job, std::move(*output_file));
  if (!visited.ok()) {
    // The output is incomplete: it is left as it is, without the archiver.
    LogError(run, visited.message());
  } else if (!run.settings.archiverCommand.empty()) {
    int status =
        RunArchiver(run.host, run.settings.archiverCommandTyped, run.settings.outputFileTyped);
    if (status != 0) {
      const std::string& command = run.settings.archiverCommandTyped;
      LogError(run, status < 0 ? "Archiver " + command + " could not be run."
                               : "Archiver " + command + " ended with status " +
                                     std::to_string(status) + ".");
    }
  }
  ShowDoneLine(run.host.console, run.progress, static_cast<int32_t>(job.conferenceTotal),
               run.state.messagesProcessed);
  return Status();
}

}  // namespace quill
