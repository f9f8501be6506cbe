#include "export/export_driver.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bbs/bbs_files.h"
#include "bbs/conference.h"
#include "bbs/number_list.h"
#include "bbs/reading_state.h"
#include "bbs/users.h"
#include "console/progress.h"
#include "export/conference_export.h"
#include "export/message_list.h"
#include "export/message_writer.h"
#include "export/output_file.h"
#include "platform/ascii_case.h"
#include "platform/buffered_writer.h"
#include "platform/file_identity.h"
#include "platform/shell.h"
#include "platform/status.h"
#include "run/abort.h"
#include "run/error_log.h"
#include "run/required_files.h"
#include "run/run_report.h"
#include "run/problem_report.h"

namespace quill {
namespace {

// The conferences to visit, in order: "ALL" every conference, "A" those the
// user selected for scanning, anything else those of a number list, whose
// numbers beyond the board go to job.conferencesBeyond. A failure, the
// refusal, for a list that is unreadable.
Status ListConferences(ExportJob& job, const std::string& conferenceSpec) {
  if (conferenceSpec == "ALL" || conferenceSpec == "A") {
    // Flags of numbers at or above the count belong to no conference.
    for (int32_t c = 0; c < job.conferenceCount; ++c) {
      const auto flag = static_cast<size_t>(c);
      if (conferenceSpec == "ALL" || (flag < job.scanFlags.size() && job.scanFlags[flag])) {
        job.conferences.push_back(c);
      }
    }
    return Status();
  }
  std::optional<std::vector<NumberRange>> ranges =
      ReadNumberList(conferenceSpec, job.conferenceCount - 1);
  if (!ranges) {
    job.run.state.refusalDetail =
        "-C" + conferenceSpec +
        " is no conference list; give -CA (the conferences the user selected for scanning), "
        "-CALL or numbers such as -C1;3-5 (" +
        ConferenceCountText(job.conferenceCount) + ")";
    return Status::Error("INVALID CONFERENCE NUMBER");
  }
  NumberSelection selection = SelectNumbers(*ranges, job.conferenceCount);
  for (size_t n = 0; n < selection.selected.size(); ++n) {
    if (selection.selected[n]) job.conferences.push_back(static_cast<int32_t>(n));
  }
  job.conferencesBeyond = std::move(selection.beyond);
  return Status();
}

// Logs the conference numbers asked for beyond the board: nothing was done
// for them, and the run must not end as if it had been.
void LogConferencesBeyond(ExportJob& job) {
  const std::string detail =
      ConferenceCountText(job.conferenceCount) + "; give -C conferences the BBS has";
  for (const NumberRange& range : job.conferencesBeyond) {
    LogError(job.run,
             range.size() == 1
                 ? "Conference number " + std::to_string(range.first) + " is not defined yet."
                 : "Conference numbers " + std::to_string(range.first) + " to " +
                       std::to_string(range.last) + " are not defined yet.",
             detail);
  }
}

// What is wrong with the -M value `messageSpec`, and the forms it may take.
std::string MessageSpecHint(const std::string& messageSpec) {
  const std::string forms =
      "give -MS (the new messages), -MALL, -ML<count> (the last ones), -MN<mmddyy> (those "
      "since a date) or message numbers such as -M1;3-5";
  if (messageSpec.starts_with('L')) {
    return "-M" + messageSpec + ": L takes a count of messages, such as L10; " + forms;
  }
  if (messageSpec.starts_with('N')) {
    return "-M" + messageSpec + ": N takes a date as mmddyy, such as N010226; " + forms;
  }
  return "-M" + messageSpec + " is no message selection; " + forms;
}

// Refuses an export that needs the users file when it cannot give the
// record needed: a user other than the sysop (scan flags), new messages or
// -SET (pointers), a name filter naming SYSOP (the sysop's own name, record
// 1). Without it such an export would select nothing and say nothing.
Status RequireUsersFile(ExportJob& job) {
  const RunSettings& settings = job.run.settings;
  const bool pointers = settings.messageSpec == "S" || !settings.setPointers.empty();
  if (job.userRecordNumber > 1 || pointers) {
    return RequireUserRecord(job.run, job.userRecordNumber, settings.userName);
  }
  for (const std::string* filter :
       {&settings.fromOrToFilter, &settings.fromFilter, &settings.toFilter}) {
    if (UpperAscii(*filter) == "SYSOP") return RequireUserRecord(job.run, 1, "SYSOP");
  }
  return Status();
}

// True when the name typed as `output` differs only in case from the name of
// `bbsFile` on disk.
bool IsCaseTwin(FileSystem& files, std::string_view output, const std::string& bbsFile) {
  const std::string_view typed = output.substr(output.find_last_of('/') + 1);
  std::optional<FilePlace> place = LocateFile(files, bbsFile);
  return place && typed != place->name && EqualFoldingAsciiCase(typed, place->name);
}

// The set-up up to the lists: every refusal comes before the output file is
// touched. A failure is the refusal, for the output help screen.
Status PrepareExport(ExportJob& job) {
  Run& run = job.run;
  const RunSettings& settings = run.settings;
  FileSystem& files = run.host.files;
  Result<int32_t> conferenceCount = TryCountConferences(files, run.config);
  if (!conferenceCount) {
    const std::string& file = conferenceCount.status().message();
    run.state.refusalDetail = DescribeFileFailure(files, file, conferenceCount.status());
    return Status::Error("CANNOT READ " + file);
  }
  job.conferenceCount = *conferenceCount;
  const UserRef user = FindUserRef(files, run.config, settings.userName);
  job.userRecordNumber = user.record;
  job.userName = user.name;
  if (job.userRecordNumber <= 0) {
    // A user index that could not be read names no user as invalid.
    if (const Status problem = UserIndexProblem(files, run.config, settings.userName);
        !problem.ok()) {
      run.state.refusalDetail = DescribeFileFailure(files, problem.message(), problem);
      return Status::Error("CANNOT READ " + problem.message());
    }
    run.state.refusalDetail = DescribeUnknownUser(run, settings.userName, "-U");
    return Status::Error("'" + settings.userName + "' IS INVALID USER NAME");
  }
  if (Status users = RequireUsersFile(job); !users.ok()) return users;
  std::string sysopName = ReadSysopName(files, run.config);
  Result<std::vector<bool>> scanFlags =
      TryReadScanFlags(files, run.config, user, job.conferenceCount);
  if (!scanFlags) {
    // Without the user's selection no conference could be told apart.
    run.state.refusalDetail =
        scanFlags.status().message() + ": " + SystemErrorText(scanFlags.status());
    return Status::Error("CANNOT READ THE CONFERENCES '" + settings.userName + "' SELECTED");
  }
  job.scanFlags = std::move(*scanFlags);
  job.nameFilters = MakeNameFilters(settings, sysopName);
  job.textFilter = UpperAscii(settings.textFilter);
  if (!settings.userNamed) {
    job.reader = {.kind = PrivateReader::Kind::kNobody, .keepPrivate = settings.keepPrivate};
  } else if (job.userRecordNumber == 1) {
    job.reader = {.kind = PrivateReader::Kind::kSysop};
  } else {
    job.reader = {.kind = PrivateReader::Kind::kUser, .userName = job.userName};
  }
  job.style = HeaderStyleOf(settings.longHeader, settings.noHeader);

  Result<MessageSelection> selection = DecodeMessageSelection(settings.messageSpec);
  if (!selection) {
    run.state.refusalDetail = MessageSpecHint(settings.messageSpec);
    return selection.status();
  }
  job.selection = *selection;
  if (job.selection.form == MessageSelection::Form::kList) {
    // Every conference takes its messages from this one list.
    job.messageList = MessageList(std::move(job.selection.list));
  }
  std::string conferenceSpec = settings.conferenceSpec.empty() ? "ALL" : settings.conferenceSpec;
  if (Status listed = ListConferences(job, conferenceSpec); !listed.ok()) return listed;
  job.conferenceTotal = static_cast<int64_t>(job.conferences.size());
  if (auto bbs_file =
          BbsFileSet(files, run.config, job.conferenceCount).Find(settings.outputFileTyped)) {
    run.state.refusalDetail = "the output file " + settings.outputFileTyped +
                              (IsCaseTwin(files, settings.outputFileTyped, *bbs_file)
                                   ? " differs only in case from the BBS's "
                                   : " is the BBS's ") +
                              *bbs_file + "; name another output file";
    return Status::Error("OUTPUT FILE " + settings.outputFile + " IS A FILE OF THE BBS");
  }
  return Status();
}

// The output file, created or opened for appending; a failure is the refusal
// for the output help screen. A signal that ends the wait for a reader of a
// FIFO ends the run as aborted.
Result<std::unique_ptr<File>> OpenOutput(Run& run) {
  const RunSettings& settings = run.settings;
  Result<std::unique_ptr<File>> output_file =
      OpenOutputFile(run.host.files, settings.outputFileTyped, settings.appendOutput);
  if (output_file) return output_file;
  CheckAbort(run);
  run.state.refusalDetail =
      DescribeFileFailure(run.host.files, settings.outputFileTyped, output_file.status());
  return Status::Error("CANNOT CREATE FILE " + settings.outputFile);
}

// The conference loop, writing to `output_file`. Returns when every
// conference is visited, or with the failure of a file that could not be
// written. Each visited conference leaves the output flushed; the file is
// closed on return.
Status VisitConferences(ExportJob& job, std::unique_ptr<File> output_file) {
  Run& run = job.run;
  const RunSettings& settings = run.settings;
  // Where this run's bytes begin: the end of an output appended to.
  const int64_t startLength = std::max<int64_t>(output_file->Length(), 0);
  BufferedWriter output(*output_file);
  const std::unique_ptr<MessageWriter> writer = MakeMessageWriter(settings.outputForm, output);
  job.output = &output;
  job.outputFile = output_file.get();
  job.writer = writer.get();
  Console& console = run.host.console;
  BeginStatusLine(console, run.progress, StatusKind::kExport);
  run.state.messagesProcessed = 0;
  run.state.privateLeftOut = 0;
  Status visited;
  for (int64_t position = 1; position <= job.conferenceTotal; ++position) {
    run.state.conferencesProcessed = static_cast<int32_t>(position);
    CheckAbort(run);
    const int32_t conference = job.conferences[static_cast<size_t>(position - 1)];
    ShowConferenceNumber(console, run.progress, conference);
    const int32_t messagesBefore = run.state.messagesProcessed;
    const int32_t leftOutBefore = run.state.privateLeftOut;
    job.pointerWritten.reset();
    visited = ExportConference(job, conference, position);
    ReportOf(run).ConferenceVisited({conference, run.state.messagesProcessed - messagesBefore,
                                     job.pointerWritten, run.state.privateLeftOut - leftOutBefore});
    if (!visited.ok()) break;
    DrawProgressBar(console, run.progress, static_cast<float>(position),
                    static_cast<float>(job.conferenceTotal));
  }
  if (visited.ok()) {
    writer->Finish();
    if (!output.Flush()) visited = OutputFailure(job);
  }
  if (!visited.ok() && output.failed()) {
    // A write that failed part way (a full disk, the host's file-size
    // limit) leaves part of a message: the output is cut back to the last
    // whole one. A pipe or a device cannot be cut and keeps what it took.
    (void)output_file->Truncate(startLength + job.wholeMessagesEnd);
  }
  job.writer = nullptr;
  job.output = nullptr;
  job.outputFile = nullptr;
  if (visited.ok()) LogConferencesBeyond(job);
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
    // A write cut short by a signal (a reader that stopped reading) ends the
    // run as aborted; any other failure leaves the output incomplete: it is
    // left as it is, without the archiver.
    CheckAbort(run);
    LogError(run, visited.message(), "name another output file, or make room where it is");
  } else if (!run.settings.archiverCommand.empty()) {
    int status =
        RunArchiver(run.host, run.settings.archiverCommandTyped, run.settings.outputFileTyped);
    if (status != 0) {
      const std::string& command = run.settings.archiverCommandTyped;
      // What the shell ran, to try by hand.
      LogError(run,
               status < 0
                   ? "Archiver " + command + " could not be run."
                   : "Archiver " + command + " ended with status " + std::to_string(status) + ".",
               "-Z runs it through /bin/sh -c as " + command + " " +
                   QuoteForShell(HostPathText(run.host.files, run.settings.outputFileTyped)) +
                   "; the output file is left as written");
    }
  }
  ShowDoneLine(run.host.console, run.progress, static_cast<int32_t>(job.conferenceTotal),
               run.state.messagesProcessed, run.state.privateLeftOut);
  return Status();
}

}  // namespace quill
