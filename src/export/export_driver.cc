#include "export/export_driver.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "bbs/conference.h"
#include "bbs/number_list.h"
#include "bbs/reading_state.h"
#include "bbs/users.h"
#include "console/progress.h"
#include "export/conference_export.h"
#include "export/output_file.h"
#include "export/temporary_lists.h"
#include "platform/ascii_case.h"
#include "platform/buffered_writer.h"
#include "run/abort.h"
#include "run/error_log.h"
#include "run/show_help.h"

namespace quill {
namespace {

// The largest message body: the text blocks of a message of 255 blocks.
constexpr size_t kMaxBodyLength = 254 * 128;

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
void PrepareExport(ExportJob& job, TemporaryLists& lists) {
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
  job.lists = &lists;

  job.selection = DecodeMessageSelection(settings.messageSpec);
  if (!job.selection.error.empty()) ShowOutputHelp(run, job.selection.error);
  if (job.selection.form == MessageSelection::Form::kList) {
    // Every conference takes its messages from this one list.
    run.state.messageSelectionKind = MessageSelectionKind::kExplicitList;
    std::unique_ptr<File> list;
    if (lists.WriteMessageList(settings.messageSpec)) list = lists.OpenMessageList();
    if (list == nullptr) ShowOutputHelp(run, "CANNOT CREATE FILE " + run.state.messageTempPath);
    job.messageListEntries = list->Length() / 4;
  }
  std::string conferenceSpec = settings.conferenceSpec.empty() ? "ALL" : settings.conferenceSpec;
  if (!lists.WriteConferenceList(ConferenceMask(job, conferenceSpec))) {
    ShowOutputHelp(run, "CANNOT CREATE FILE " + run.state.conferenceTempPath);
  }
}

// The conference loop, with the output file open. Returns when every
// conference is visited or a file could not be written. Each visited
// conference leaves the output flushed; the file is closed on return.
void VisitConferences(ExportJob& job, File& conferenceList) {
  Run& run = job.run;
  const RunSettings& settings = run.settings;
  std::unique_ptr<File> output_file =
      OpenOutputFile(run.host.files, settings.outputFileTyped, settings.appendOutput);
  if (output_file == nullptr) ShowOutputHelp(run, "CANNOT CREATE FILE " + settings.outputFile);
  BufferedWriter output(*output_file);
  job.output = &output;
  Console& console = run.host.console;
  BeginStatusLine(console, run.progress, StatusKind::kExport);
  run.state.messagesProcessed = 0;
  for (int64_t position = 1; position <= job.conferenceTotal; ++position) {
    run.state.conferencesProcessed = static_cast<int16_t>(position);
    CheckAbort(run);
    std::optional<int16_t> conference = ReadConferenceEntry(conferenceList, position);
    if (!conference) break;
    ShowConferenceNumber(console, run.progress, *conference);
    if (!ExportConference(job, *conference, position)) break;
    DrawProgressBar(console, run.progress, static_cast<float>(position),
                    static_cast<float>(job.conferenceTotal));
  }
  job.output = nullptr;
}

}  // namespace

void ExportMessages(Run& run) {
  ArmEscAbort(run);
  ExportJob job(run);
  job.body.resize(kMaxBodyLength);
  TemporaryLists lists(run);
  PrepareExport(job, lists);
  {
    std::unique_ptr<File> conferenceList = lists.OpenConferenceList();
    if (conferenceList == nullptr) {
      ShowOutputHelp(run, "CANNOT CREATE FILE " + run.state.conferenceTempPath);
    }
    job.conferenceTotal = conferenceList->Length() / 2;
    VisitConferences(job, *conferenceList);
  }
  lists.DeleteAll();
  if (!job.failure.empty()) {
    // The output is incomplete: it is left as it is, without the archiver.
    LogError(run, job.failure);
  } else if (!run.settings.archiverCommand.empty()) {
    RunArchiver(run.host, run.settings.archiverCommandTyped, run.settings.outputFileTyped);
  }
  ShowDoneLine(run.host.console, run.progress, static_cast<int32_t>(job.conferenceTotal),
               run.state.messagesProcessed);
}

}  // namespace quill
