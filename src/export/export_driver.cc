#include "export/export_driver.h"

#include <algorithm>
#include <memory>
#include <string>

#include "bbs/conference.h"
#include "bbs/number_list.h"
#include "bbs/reading_state.h"
#include "bbs/users.h"
#include "console/progress.h"
#include "export/bbs_files.h"
#include "export/conference_export.h"
#include "export/message_list.h"
#include "export/output_file.h"
#include "platform/ascii_case.h"
#include "platform/buffered_writer.h"
#include "run/abort.h"
#include "run/error_log.h"
#include "run/show_help.h"

namespace quill {
namespace {

// The conferences to visit, as a selection mask over the conference count:
// "ALL" every conference, "A" those the user selected for scanning, anything
// else a number list.
std::string ConferenceMask(const ExportJob& job, const std::string& conferenceSpec) {
  auto count = static_cast<size_t>(std::max<int16_t>(job.conferenceCount, 0));
  if (conferenceSpec == "ALL") return std::string(count, '1');
  if (conferenceSpec == "A") {
    // Flags of numbers at or above the count belong to no conference.
    std::string mask = job.scanFlags.substr(0, count);
    mask.resize(count, '0');
    return mask;
  }
  return ParseNumberList(conferenceSpec, job.conferenceCount);
}

// The set-up up to the lists: every check that ends the run on the output
// help screen comes before the output file is touched.
void PrepareExport(ExportJob& job) {
  Run& run = job.run;
  const RunSettings& settings = run.settings;
  FileSystem& files = run.host.files;
  job.conferenceCount = CountConferences(files, run.config);
  job.userRecordNumber = FindUser(files, run.config, settings.userName);
  if (job.userRecordNumber <= 0) {
    ShowOutputHelp(run, "'" + settings.userName + "' IS INVALID USER NAME");
  }
  std::string sysopName = ReadSysopName(files, run.config);
  job.scanFlags = ReadScanFlags(files, run.config, job.userRecordNumber, job.conferenceCount);
  job.nameFilters = MakeNameFilters(settings, sysopName);
  job.textFilter = UpperAscii(settings.textFilter);
  job.style = HeaderStyleOf(settings.longHeader, settings.noHeader);

  job.selection = DecodeMessageSelection(settings.messageSpec);
  if (!job.selection.error.empty()) ShowOutputHelp(run, job.selection.error);
  if (job.selection.form == MessageSelection::Form::kList) {
    // Every conference takes its messages from this one list.
    job.messageList = MessageList(ReadMessageNumberList(settings.messageSpec));
  }
  std::string conferenceSpec = settings.conferenceSpec.empty() ? "ALL" : settings.conferenceSpec;
  std::string mask = ConferenceMask(job, conferenceSpec);
  for (size_t n = 0; n < mask.size(); ++n) {
    if (mask[n] == '1') job.conferences.push_back(static_cast<int16_t>(n));
  }
  job.conferenceTotal = static_cast<int64_t>(job.conferences.size());
  if (auto bbs_file = FindBbsFile(run, job.conferenceCount, settings.outputFileTyped)) {
    run.host.errors << "quillpcb: the output file " << settings.outputFileTyped << " is the BBS's "
                    << *bbs_file << "; name another output file\n";
    ShowOutputHelp(run, "OUTPUT FILE " + settings.outputFile + " IS A FILE OF THE BBS");
  }
}

// The conference loop, with the output file open. Returns when every
// conference is visited or a file could not be written. Each visited
// conference leaves the output flushed; the file is closed on return.
void VisitConferences(ExportJob& job) {
  Run& run = job.run;
  const RunSettings& settings = run.settings;
  std::unique_ptr<File> output_file =
      OpenOutputFile(run.host.files, settings.outputFileTyped, settings.appendOutput);
  if (output_file == nullptr) ShowOutputHelp(run, "CANNOT CREATE FILE " + settings.outputFile);
  BufferedWriter output(*output_file, settings.utf8Output ? TextForm::kHostUtf8 : TextForm::kBbs);
  job.output = &output;
  Console& console = run.host.console;
  BeginStatusLine(console, run.progress, StatusKind::kExport);
  run.state.messagesProcessed = 0;
  for (int64_t position = 1; position <= job.conferenceTotal; ++position) {
    run.state.conferencesProcessed = static_cast<int16_t>(position);
    CheckAbort(run);
    int16_t conference = job.conferences[static_cast<size_t>(position - 1)];
    ShowConferenceNumber(console, run.progress, conference);
    if (!ExportConference(job, conference, position)) break;
    DrawProgressBar(console, run.progress, static_cast<float>(position),
                    static_cast<float>(job.conferenceTotal));
  }
  job.output = nullptr;
}

}  // namespace

void ExportMessages(Run& run) {
  ArmEscAbort(run);
  ExportJob job(run);
  PrepareExport(job);
  VisitConferences(job);
  if (!job.failure.empty()) {
    // The output is incomplete: it is left as it is, without the archiver.
    LogError(run, job.failure);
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
}

}  // namespace quill
