#include "import/import_driver.h"

#include <string>

#include "bbs/reading_state.h"
#include "console/progress.h"
#include "import/attachments.h"
#include "import/cased_path.h"
#include "import/import_checks.h"
#include "import/message_appender.h"
#include "import/message_composer.h"
#include "import/part_header.h"
#include "import/replaced_characters.h"
#include "import/short_name.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "run/abort.h"
#include "run/error_log.h"
#include "run/problem_report.h"

namespace quill {
namespace {

// The longest subject a SUBJECT header carries.
constexpr size_t kSubjectHeaderLength = 60;
constexpr size_t kHeaderFieldLength = 25;

std::string NoRoomFailure(const std::string& path) {
  return "Text file " + path + " leaves no room for its text beside the tagline; import ended.";
}

enum class FileOutcome {
  kDone,     // the file was imported, or logged and skipped
  kStopped,  // the import cannot go on; the reason is logged
};

class Importer {
 public:
  Importer(Run& run, const ImportPlan& plan)
      : run_(run),
        plan_(plan),
        files_(run.host.files),
        composer_(files_, run.config.maxMessageLines, plan.taglineText, plan.taglineLines,
                  run.config.lineSeparator),
        basePath_(CasedDosPath(files_, plan.conference.messageBasePath)) {}

  // Imports the input files in order; false when the import stopped early.
  bool ImportAll();
  // Forces what the run appended to the disk; a failure is logged.
  void Flush();
  int32_t messagesWritten() const { return messagesWritten_; }

 private:
  FileOutcome ImportFile(const std::string& path);
  // Logs why `path` could not be finished; the import stops.
  FileOutcome Stop(const std::string& message);
  // Ends the run after a signal: the Aborted line, exit status 3.
  [[noreturn]] void Abort();
  std::string AppendFailure(const Result<AppendResult>& result, const std::string& path) const;
  // Sets the addressee's mail-waiting flag for the conference; a flag that
  // cannot be set is logged, the same reason once per run.
  void MarkAddresseeOf(const std::string& path);

  Run& run_;
  const ImportPlan& plan_;
  FileSystem& files_;
  MessageComposer composer_;
  std::string text_;  // the text of the part being written
  // The conference's message base, spelt as on disk so that its opens for
  // every part find it at once.
  const std::string basePath_;
  int32_t messagesWritten_ = 0;
  std::string markProblemLogged_;
};

bool Importer::ImportAll() {
  const size_t total = plan_.inputFiles.size();
  for (size_t i = 0; i < total; ++i) {
    if (ImportFile(plan_.inputFiles[i]) == FileOutcome::kStopped) return false;
    DrawProgressBar(run_.host.console, run_.progress, static_cast<float>(i + 1),
                    static_cast<float>(total));
  }
  return true;
}

FileOutcome Importer::ImportFile(const std::string& path) {
  MessageValues values = plan_.runValues;
  // A name typed on the command line is UTF-8; the BBS stores it in code
  // page 437 and, like everything else typed there, in upper case.
  const std::string name = path == run_.settings.inputSpec
                               ? UpperAscii(Utf8ToCp437(ShortFileName(path)))
                               : std::string(ShortFileName(path));
  values.subject = plan_.subjectSetting.empty() ? "Text: " + name : plan_.subjectSetting;
  if (values.subject.size() > kHeaderFieldLength) {
    values.subjectHeaders = 1;
    values.subject.resize(std::min(values.subject.size(), kSubjectHeaderLength));
  }
  if (values.useFileDate) values.fileDate = GetFileDateTime(files_, path);
  // Opening the file for composing also tells whether it still exists and
  // holds a byte.
  if (!composer_.StartFile(path)) {
    LogError(run_, "Text file " + path + " is zero lenght or it does not exists.",
             DescribeUnreadableFile(files_, path));
    return FileOutcome::kDone;
  }

  const int extendedHeaders = ExtendedHeaderCount(values);
  const ConferenceInfo& conference = plan_.conference;
  int32_t firstPartNumber = 0;
  int32_t partsWritten = 0;
  ComposeStatus status = ComposeStatus::kInputRemains;
  while (status == ComposeStatus::kInputRemains) {
    if (run_.host.signals.InterruptRequested()) Abort();
    status = composer_.ComposeMessageText(&text_, extendedHeaders);
    if (status == ComposeStatus::kInputFailed) {
      LogError(run_, "Text file " + path + " could not be read to its end; " +
                         std::to_string(partsWritten) + " message(s) of it were imported.");
      return FileOutcome::kDone;
    }
    if (status == ComposeStatus::kTooManyParts) {
      LogError(run_, "Text file " + path + " is too long: its first " +
                         std::to_string(partsWritten) + " message(s) were imported, the rest not.");
      return FileOutcome::kDone;
    }
    if (status == ComposeStatus::kNoRoom) return Stop(NoRoomFailure(path));

    AttachmentPlan attachment;
    if (values.attach) {
      attachment =
          MakeAttachmentDescription(files_, run_.settings.attachFile, conference.attachmentDir);
      if (attachment.problem != AttachmentProblem::kNone ||
          !CopyAttachment(files_, run_.settings.attachFile, attachment.storedPath)) {
        return Stop("Attached file " + run_.settings.attachFile + " could not be stored in " +
                    conference.attachmentDir + "; import ended at " + path + ".");
      }
    }
    const int16_t partNumber = composer_.PartNumber();
    std::optional<uint8_t> blockCount = PadMessageText(text_, extendedHeaders);
    if (!blockCount) return Stop(NoRoomFailure(path));
    MessagePart part{values,
                     partNumber,
                     firstPartNumber,
                     *blockCount,
                     BuildPartExtendedHeaders(values, partNumber, attachment.description,
                                              run_.config.lineSeparator),
                     text_};
    Result<AppendResult> result = AppendMessagePart(run_.host, basePath_, part);
    if (!result || result->outcome != AppendOutcome::kAppended) {
      // The stored copy goes with the message that was not appended; one that
      // cannot be deleted is only a stray file.
      if (values.attach) (void)files_.Delete(attachment.storedPath);
      if (result && result->outcome == AppendOutcome::kInterrupted) Abort();
      return Stop(AppendFailure(result, path));
    }
    ++messagesWritten_;
    ++partsWritten;
    if (firstPartNumber == 0) {
      firstPartNumber = result->messageNumber;
      if (plan_.addressee > 0) MarkAddresseeOf(path);
    }
  }
  LogReplacedCharacters(run_, path, composer_.ReplacedCharacters());
  return FileOutcome::kDone;
}

void Importer::MarkAddresseeOf(const std::string& path) {
  const Status marked = MarkAddressee(run_.host, run_.config, plan_.addressee,
                                      plan_.conferenceCount, plan_.conference.number);
  if (marked.ok()) return;
  if (marked.message() != markProblemLogged_) {
    LogError(run_, "Mail flag of " + run_.settings.toName + " for conference " +
                       std::to_string(plan_.conference.number) + " not set after " + path + ": " +
                       marked.message() + ".");
    markProblemLogged_ = marked.message();
  }
  if (marked.kind() == FailureKind::kInterrupted) Abort();
}

std::string Importer::AppendFailure(const Result<AppendResult>& result,
                                    const std::string& path) const {
  const std::string& base = plan_.conference.messageBasePath;
  if (!result) {
    return "Message base " + base + " could not be written while importing " + path + "; " +
           result.status().message() + ", import ended.";
  }
  switch (result->outcome) {
    case AppendOutcome::kLocked:
      return "Message base " + base + " stayed locked by another program for 30 seconds; " +
             "import ended at " + path +
             ". If no program is writing it, quillpcb-check --repair clears a stale lock.";
    case AppendOutcome::kDamaged:
      return "Message base " + base + " and its index do not agree (" + result->damage +
             "); nothing was written, import ended at " + path +
             ". Run quillpcb-check to see the damage.";
    case AppendOutcome::kBaseFull:
      return "Message base " + base + " cannot take more messages; import ended at " + path + ".";
    case AppendOutcome::kAppended:
    case AppendOutcome::kInterrupted:
      break;
  }
  return {};
}

FileOutcome Importer::Stop(const std::string& message) {
  LogError(run_, message);
  return FileOutcome::kStopped;
}

void Importer::Flush() {
  if (messagesWritten_ == 0) return;
  const std::string& base = plan_.conference.messageBasePath;
  if (!FlushMessageBase(run_.host, basePath_)) {
    LogError(run_, "Message base " + base + " and its index could not be forced to the disk; " +
                       "the messages of this import may not survive a power failure.");
  }
}

void Importer::Abort() {
  Flush();
  // The one conference of an import, and the parts written in it.
  run_.state.conferencesProcessed = 1;
  run_.state.messagesProcessed = messagesWritten_;
  AbortRun(run_);
}

}  // namespace

Status ImportMessages(Run& run) {
  Result<std::optional<ImportPlan>> checked = CheckImport(run);
  if (!checked) return checked.status();
  std::optional<ImportPlan>& plan = *checked;
  if (!plan) return Status();
  BeginStatusLine(run.host.console, run.progress, StatusKind::kImport);
  Importer importer(run, *plan);
  const bool completed = importer.ImportAll();
  importer.Flush();
  if (completed) {
    ShowDoneLine(run.host.console, run.progress);
  } else {
    ReplaceStatusLine(run.host.console, run.progress,
                      ProcessedLine("Stopped!", 1, importer.messagesWritten()));
  }
  return Status();
}

}  // namespace quill
