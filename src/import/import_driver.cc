#include "import/import_driver.h"

#include <optional>
#include <string>
#include <vector>

#include "bbs/reading_state.h"
#include "console/progress.h"
#include "import/attachments.h"
#include "import/cased_path.h"
#include "import/import_checks.h"
#include "import/message_appender.h"
#include "import/message_composer.h"
#include "import/part_header.h"
#include "import/posted_before.h"
#include "import/posted_line.h"
#include "import/replaced_characters.h"
#include "import/short_name.h"
#include "msgbase/line_separator.h"
#include "platform/ascii_case.h"
#include "platform/standard_input_files.h"
#include "platform/text_colors.h"
#include "run/abort.h"
#include "run/error_log.h"
#include "run/problem_report.h"
#include "run/run_report.h"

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

// The name a text gives the default subject: its short name in code page 437
// and, like everything typed, in upper case, whether it was typed on the
// command line or named in a list; "STANDARD INPUT" for the text read from
// standard input.
std::string TextName(const std::string& path) {
  if (path == kStandardInputPath) return "STANDARD INPUT";
  // A name typed on the command line, or a list line written on the host,
  // is UTF-8; the BBS stores its code page 437 form.
  return UpperAscii(FileNameInCp437(ShortFileName(path)));
}

// The ATTACH description of the run without its stored name (the file's own
// name and size), by which --once compares attachments; "" when the file
// cannot be described.
std::string AttachPrefix(FileSystem& files, const RunSettings& settings,
                         const ConferenceInfo& conference) {
  AttachmentPlan plan =
      MakeAttachmentDescription(files, settings.attachFile, conference.attachmentDir);
  if (plan.problem != AttachmentProblem::kNone) return {};
  return plan.description.substr(0, plan.description.rfind(' ') + 1);
}

// One input file being imported: its header values and the parts written.
struct TextFile {
  const std::string& path;
  MessageValues values;
  int extendedHeaders = 0;
  int32_t firstPartNumber = 0;
  int32_t partsWritten = 0;
};

// A composed part kept back while --once compares the text with those
// posted before.
struct HeldPart {
  int16_t partNumber = 0;
  std::string text;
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
  // The numbers of the messages posted, in the order posted.
  const std::vector<int32_t>& postedNumbers() const { return postedNumbers_; }

 private:
  FileOutcome ImportFile(const std::string& path);
  // Appends one composed part of `file` (padded here); kStopped when the
  // import cannot go on.
  FileOutcome PostPart(TextFile& file, int16_t partNumber, std::string& text);
  // Appends the parts held back for --once.
  FileOutcome PostHeldParts(TextFile& file, std::vector<HeldPart>& held);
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
  std::vector<int32_t> postedNumbers_;
  std::string markProblemLogged_;
};

bool Importer::ImportAll() {
  const size_t total = plan_.inputFiles.size();
  for (size_t i = 0; i < total; ++i) {
    const FileOutcome outcome = ImportFile(plan_.inputFiles[i]);
    ReportOf(run_).TextDone();
    if (outcome == FileOutcome::kStopped) return false;
    DrawProgressBar(run_.host.console, run_.progress, static_cast<float>(i + 1),
                    static_cast<float>(total));
  }
  return true;
}

FileOutcome Importer::ImportFile(const std::string& path) {
  TextFile file{path, plan_.runValues};
  MessageValues& values = file.values;
  const std::string name = TextName(path);
  values.subject = plan_.subjectSetting.empty() ? "Text: " + name : plan_.subjectSetting;
  if (values.subject.size() > kHeaderFieldLength) {
    values.subjectHeaders = 1;
    values.subject.resize(std::min(values.subject.size(), kSubjectHeaderLength));
  }
  if (values.useFileDate) values.fileDate = GetFileDateTime(files_, path);
  // Opening the file for composing also tells whether it still exists and
  // holds a byte.
  if (const Status started = composer_.StartFile(path); !started.ok()) {
    // An open of a FIFO that a signal cut short is no missing file.
    if (run_.host.signals.InterruptRequested()) Abort();
    LogError(run_, "Text file " + path + " is zero lenght or it does not exists.",
             DescribeFileFailure(files_, started));
    return FileOutcome::kDone;
  }

  file.extendedHeaders = ExtendedHeaderCount(values);
  // --once: the parts are held back while they are those of a text posted
  // before, and posted as soon as one is not.
  std::optional<PostedBeforeSearch> search;
  if (run_.settings.script.once) {
    search.emplace(files_, basePath_, values,
                   values.attach ? AttachPrefix(files_, run_.settings, plan_.conference) : "",
                   run_.config.lineSeparator);
  }
  std::vector<HeldPart> held;
  ComposeStatus status = ComposeStatus::kInputRemains;
  while (status == ComposeStatus::kInputRemains) {
    if (run_.host.signals.InterruptRequested()) Abort();
    status = composer_.ComposeMessageText(&text_, file.extendedHeaders);
    if (status == ComposeStatus::kInputFailed) {
      // A read of standard input ends so when Ctrl-C cuts it short.
      if (run_.host.signals.InterruptRequested()) Abort();
      LogError(run_, "Text file " + path + " could not be read to its end; " +
                         std::to_string(file.partsWritten) + " message(s) of it were imported.");
      return FileOutcome::kDone;
    }
    if (status == ComposeStatus::kTooManyParts) {
      LogError(run_,
               "Text file " + path + " is too long: its first " +
                   std::to_string(file.partsWritten) + " message(s) were imported, the rest not.",
               "split the rest of the text into files of their own");
      return FileOutcome::kDone;
    }
    if (status == ComposeStatus::kNoRoom) return Stop(NoRoomFailure(path));
    if (search) {
      if (search->Offer(composer_.PartNumber(), text_)) {
        held.push_back({composer_.PartNumber(), text_});
        continue;
      }
      search.reset();
      if (PostHeldParts(file, held) == FileOutcome::kStopped) return FileOutcome::kStopped;
    }
    if (PostPart(file, composer_.PartNumber(), text_) == FileOutcome::kStopped) {
      return FileOutcome::kStopped;
    }
  }
  if (search) {
    if (std::optional<int32_t> first = search->Finish()) {
      ReportOf(run_).TextPostedBefore({plan_.conference.number, *first,
                                       static_cast<int32_t>(held.size()), values.toName,
                                       values.fromName, values.subject, path});
      return FileOutcome::kDone;
    }
    if (PostHeldParts(file, held) == FileOutcome::kStopped) return FileOutcome::kStopped;
  }
  LogReplacedCharacters(run_, path, composer_.ReplacedCharacters());
  return FileOutcome::kDone;
}

FileOutcome Importer::PostHeldParts(TextFile& file, std::vector<HeldPart>& held) {
  for (HeldPart& part : held) {
    if (run_.host.signals.InterruptRequested()) Abort();
    if (PostPart(file, part.partNumber, part.text) == FileOutcome::kStopped) {
      return FileOutcome::kStopped;
    }
  }
  held.clear();
  return FileOutcome::kDone;
}

FileOutcome Importer::PostPart(TextFile& file, int16_t partNumber, std::string& text) {
  const MessageValues& values = file.values;
  const std::string& path = file.path;
  const ConferenceInfo& conference = plan_.conference;
  const int lines = CountLineSeparators(text, run_.config.lineSeparator);
  std::optional<uint8_t> blockCount = PadMessageText(text, file.extendedHeaders);
  if (!blockCount) return Stop(NoRoomFailure(path));
  // The copy is stored once nothing but the append is left to fail.
  AttachmentPlan attachment;
  if (values.attach) {
    attachment = StoreAttachment(files_, run_.settings.attachFile, conference.attachmentDir);
    if (attachment.problem != AttachmentProblem::kNone) {
      const std::string why =
          attachment.problem == AttachmentProblem::kNoFreeName
              ? "all names " + AttachmentStem(run_.settings.attachFile) + ".000 to .999 are taken"
              : DescribeFileFailure(files_, attachment.failure);
      return Stop("Attached file " + run_.settings.attachFile + " could not be stored in " +
                  conference.attachmentDir + " (" + why + "); import ended at " + path + ".");
    }
  }
  MessagePart part{values,
                   partNumber,
                   file.firstPartNumber,
                   *blockCount,
                   BuildPartExtendedHeaders(values, partNumber, attachment.description,
                                            run_.config.lineSeparator),
                   text};
  // A wait for another writer's lock shows on the status line.
  const std::string waitNote =
      "waiting for the lock of conference " + std::to_string(conference.number);
  Result<AppendResult> result = AppendMessagePart(run_.host, basePath_, part, [&](bool waiting) {
    ShowStatusNote(run_.host.console, run_.progress, waiting ? waitNote : "");
  });
  if (!result || result->outcome != AppendOutcome::kAppended) {
    // The stored copy goes with the message that was not appended; one that
    // cannot be deleted is only a stray file.
    if (values.attach) (void)files_.Delete(attachment.storedPath);
    if (result && result->outcome == AppendOutcome::kInterrupted) Abort();
    return Stop(AppendFailure(result, path));
  }
  ++messagesWritten_;
  postedNumbers_.push_back(result->messageNumber);
  ++file.partsWritten;
  ReportOf(run_).PartPosted(
      {conference.number, result->messageNumber, partNumber, lines, values.toName, values.fromName,
       PartSubject(values.subject, partNumber),
       values.attach ? std::string(ShortFileName(attachment.storedPath)) : "", path});
  if (file.firstPartNumber == 0) {
    file.firstPartNumber = result->messageNumber;
    if (plan_.addressee > 0) MarkAddresseeOf(path);
  }
  return FileOutcome::kDone;
}

void Importer::MarkAddresseeOf(const std::string& path) {
  const Status marked =
      MarkAddressee(run_.host, run_.config, UserRef(plan_.addressee, plan_.addresseeName),
                    plan_.conferenceCount, plan_.conference.number);
  if (marked.ok()) return;
  if (marked.message() != markProblemLogged_) {
    const std::string reason =
        marked.systemError() != 0 ? " (" + SystemErrorText(marked) + ")" : "";
    LogError(run_, "Mail flag of " + run_.settings.toName + " for conference " +
                       std::to_string(plan_.conference.number) + " not set after " + path + ": " +
                       marked.message() + reason + ".");
    markProblemLogged_ = marked.message();
  }
  if (marked.kind() == FailureKind::kInterrupted) Abort();
}

std::string Importer::AppendFailure(const Result<AppendResult>& result,
                                    const std::string& path) const {
  const std::string& base = plan_.conference.messageBasePath;
  if (!result) {
    const Status& failure = result.status();
    const std::string why =
        failure.systemError() != 0
            ? " (" + DescribeFileFailure(files_, Status(failure).WithPath(basePath_)) + ")"
            : "";
    return "Message base " + base + " could not be written while importing " + path + why + "; " +
           failure.message() + ", import ended.";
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
  if (const Status flushed = FlushMessageBase(run_.host, basePath_); !flushed.ok()) {
    LogError(run_, "Message base " + base + " and its index could not be forced to the disk (" +
                       DescribeFileFailure(files_, flushed) +
                       "); the messages of this import may not survive a power failure.");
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
  // The closing line says only that the run is over: which messages are new
  // is what the sysop wants to know next (to read them on the BBS, to quote
  // them). A console that shows nothing (--quiet, --json, a dry run's own
  // lines) leaves it out.
  run.host.console.SetColor(kLightGrey, kBlack);
  run.host.console.WriteLine(PostedLine(plan->conference.number, importer.postedNumbers()));
  return Status();
}

}  // namespace quill
