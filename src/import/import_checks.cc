#include "import/import_checks.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "bbs/reading_state.h"
#include "bbs/users.h"
#include "import/attachments.h"
#include "import/message_appender.h"
#include "import/message_composer.h"
#include "import/replaced_characters.h"
#include "msgbase/index_record.h"
#include "msgbase/line_separator.h"
#include "platform/decimal.h"
#include "platform/file_probes.h"
#include "platform/line_reader.h"
#include "platform/status.h"
#include "run/error_log.h"
#include "run/problem_report.h"

namespace quill {
namespace {

constexpr std::string_view kInvalidConference = "INVALID CONFERENCE NUMBER";
// The header fields of names and subjects.
constexpr size_t kHeaderFieldLength = 25;
// The To name as TO and TO2 carry it, and the subject as SUBJECT does.
constexpr size_t kToHeaderLength = 60;
constexpr size_t kMaxToHeaders = 2;
// Conferences of this type and above carry no addressee extended headers.
constexpr int kTypeWithoutToHeaders = 5;

// True when the record of conference `number` lies wholly within the main
// conference file: the file's record count, (length - 2) divided by the
// record length taken as an exact quotient, is at least number + 1.
bool ConferenceInFile(FileSystem& files, const BbsConfig& config, int32_t number) {
  Result<std::unique_ptr<File>> file =
      files.Open(config.conferenceNamesFile + ".@@@", OpenMode::kRead);
  if (!file) return false;
  const int64_t length = (*file)->Length();
  return length - ConferenceInfo::kMainHeaderLength >=
         (int64_t{number} + 1) * MainRecordLength(**file);
}

// The input files: the one file named, or every file an "@" list names
// (blank lines left out); a failure is the refusal. A listed file that is
// missing or empty stays in the list, so that the import logs it at its turn;
// a list that names no usable file at all is refused.
Result<std::vector<std::string>> ListInputFiles(Run& run) {
  FileSystem& files = run.host.files;
  const std::string& inputSpec = run.settings.inputSpec;
  if (!inputSpec.starts_with('@')) return std::vector<std::string>{inputSpec};
  std::string listFile = inputSpec.substr(1);
  std::unique_ptr<File> list;
  if (FileExistsNotEmpty(files, listFile)) {
    if (Result<std::unique_ptr<File>> opened = files.Open(listFile, OpenMode::kRead)) {
      list = std::move(*opened);
    }
  }
  if (list == nullptr) {
    run.state.refusalDetail = DescribeUnreadableFile(files, listFile);
    return Status::Error("CANNOT LOCATE MESSAGE LIST FILE OR FILE EMPTY (" + listFile + ")");
  }
  std::vector<std::string> inputFiles;
  bool anyUsable = false;
  LineReader reader(*list);
  std::string line;
  while (reader.ReadLine(&line)) {
    // A DOS file name has no trailing blanks.
    line.erase(line.find_last_not_of(" \t") + 1);
    if (line.empty()) continue;
    anyUsable = anyUsable || FileExistsNotEmpty(files, line);
    inputFiles.push_back(line);
  }
  if (reader.failed()) {
    return Status::Error("CANNOT LOCATE MESSAGE LIST FILE OR FILE EMPTY (" + listFile + ")");
  }
  if (!anyUsable) {
    return Status::Error("INVALID MESSAGE FILE(S) SELECTED (" + listFile + ")");
  }
  return inputFiles;
}

// The status of every message: "~" for the sysop, "*" for another known
// user with -R, else " ".
char MessageStatus(int32_t addressee, bool receiverOnly) {
  if (addressee == 1) return '~';
  if (addressee > 1 && receiverOnly) return '*';
  return ' ';
}

// The tagline text with the board's separators. A quoted tagline becomes a
// line of four hyphens and the tagline; a tag file gives each of its lines
// followed by a separator, read as the text files are (line_reader.h).
// Reading stops once the text is longer than any part can carry (refused
// later). A failure is the refusal.
Result<std::string> BuildTaglineText(Run& run) {
  const std::string& tagline = run.settings.tagline;
  const char separator = run.config.lineSeparator;
  if (tagline.empty()) return std::string();
  if (!tagline.starts_with('@')) {
    // The quotes that surround the value on the command line are dropped.
    std::string_view quoted = tagline;
    if (quoted.starts_with('"')) quoted.remove_prefix(1);
    if (quoted.ends_with('"')) quoted.remove_suffix(1);
    // The command line came as UTF-8: a separator byte in it was a letter
    // (pi on an ordinary board), stored as "?" so that the tagline stays one
    // line.
    std::string text(quoted);
    std::replace(text.begin(), text.end(), separator, '?');
    return std::string("----") + separator + text + separator;
  }
  std::string tagFile = tagline.substr(1);
  std::unique_ptr<File> file;
  if (FileExistsNotEmpty(run.host.files, tagFile)) {
    if (Result<std::unique_ptr<File>> opened = run.host.files.Open(tagFile, OpenMode::kRead)) {
      file = std::move(*opened);
    }
  }
  if (file == nullptr) {
    return Status::Error("CANNOT LOCATE TAG FILE OR FILE EMPTY (" + tagFile + ")");
  }
  LineReader reader(*file,
                    {.separatorBreaksLines = true, .utf8WhenValid = true, .separator = separator});
  std::string text;
  std::string line;
  while (text.size() <= MaxTaglineLength() && reader.ReadLine(&line)) {
    text += line;
    text += separator;
  }
  if (reader.failed() || text.empty()) {
    return Status::Error("CANNOT LOCATE TAG FILE OR FILE EMPTY (" + tagFile + ")");
  }
  LogReplacedCharacters(run, tagFile, reader.replaced());
  return text;
}

// True when the index of an initialised base already holds the most
// records an index can: no further message could be numbered in it.
bool IndexIsFull(FileSystem& files, const ConferenceInfo& conference) {
  if (ReadMessageRange(files, conference).lowMessageNumber == 0) return false;
  Result<std::unique_ptr<File>> index =
      files.Open(IndexPath(conference.messageBasePath), OpenMode::kRead);
  return index && (*index)->Length() / int64_t{IndexRecord::kEncodedLength} >= kMaxIndexRecords;
}

}  // namespace

Result<std::optional<ImportPlan>> CheckImport(Run& run) {
  const RunSettings& settings = run.settings;
  FileSystem& files = run.host.files;
  ImportPlan plan;

  if (settings.conferenceSpec.empty()) return Status::Error("CONFERENCE NUMBER(S) IS MISSING");
  if (settings.tagline.starts_with('@') &&
      !FileExistsNotEmpty(files, std::string_view(settings.tagline).substr(1))) {
    run.state.refusalDetail = DescribeUnreadableFile(files, settings.tagline.substr(1));
    return Status::Error("CANNOT LOCATE TAG FILE '" + settings.tagline.substr(1) +
                         "'OR FILE EMPTY");
  }
  const int32_t number = RoundToInt32(ReadDecimal(settings.conferenceSpec));
  if (std::to_string(number) != settings.conferenceSpec) {
    return Status::Error(std::string(kInvalidConference));
  }
  if (number < 0 || !ConferenceInFile(files, run.config, number)) {
    return Status::Error(std::string(kInvalidConference));
  }
  plan.conferenceCount = CountConferences(files, run.config);
  Result<std::vector<std::string>> inputFiles = ListInputFiles(run);
  if (!inputFiles) return inputFiles.status();
  plan.inputFiles = std::move(*inputFiles);

  plan.addressee = FindUser(files, run.config, settings.toName);
  MessageValues& values = plan.runValues;
  values.status = MessageStatus(plan.addressee, settings.receiverOnly);
  if (plan.addressee > 0) {
    ConferenceFlagBits flags =
        QueryConferenceFlags(files, run.config, plan.addressee, plan.conferenceCount, number);
    if (!flags.set5) return Status::Error("USER DID NOT SELECT THIS CONFERENCE FOR SCANNING");
    if (flags.lockedOut()) {
      return Status::Error("USER IS LOCKED OUT FROM THIS CONFERENCE");
    }
  }

  Result<std::string> taglineText = BuildTaglineText(run);
  if (!taglineText) return taglineText.status();
  plan.taglineText = std::move(*taglineText);
  plan.taglineLines = CountLineSeparators(plan.taglineText, run.config.lineSeparator);
  if (plan.taglineText.size() > MaxTaglineLength()) {
    return Status::Error("TAGLINE TOO LONG FOR A MESSAGE");
  }
  if (!plan.taglineText.empty() &&
      !TaglineLeavesRoom(run.config.maxMessageLines, plan.taglineLines)) {
    return Status::Error("TAGLINE OF " + std::to_string(plan.taglineLines) +
                         " LINES LEAVES NO ROOM IN A MESSAGE OF " +
                         std::to_string(run.config.maxMessageLines) + " LINES");
  }

  plan.conference = ReadConference(files, run.config, number);
  if (!plan.conference.defined()) {
    LogError(run, "Conference number " + std::to_string(number) + " is not defined yet.");
    return std::optional<ImportPlan>();
  }
  const ConferenceInfo& conference = plan.conference;
  values.echo = settings.echo || conference.forceEcho() != 0;
  if (conference.readOnly() != 0) return Status::Error("CONFERENCE IS READ-ONLY");
  if (conference.conferenceType() > 0 && !settings.attachFile.empty()) {
    return Status::Error("ATTACHED FILES ARE NOT ALLOWED IN THIS CONFERENCE");
  }
  if (!settings.attachFile.empty()) {
    AttachmentPlan attachment =
        MakeAttachmentDescription(files, settings.attachFile, conference.attachmentDir);
    if (attachment.problem == AttachmentProblem::kUnreadable) {
      run.state.refusalDetail = DescribeUnreadableFile(files, settings.attachFile);
      return Status::Error("CANNOT LOCATE ATTACHED FILE OR FILE EMPTY (" + settings.attachFile +
                           ")");
    }
    if (attachment.problem == AttachmentProblem::kNoFreeName) {
      std::string stem = AttachmentStem(settings.attachFile);
      return Status::Error("ALL NAMES " + stem + ".000 TO " + stem + ".999 ARE TAKEN (" +
                           conference.attachmentDir + ")");
    }
  }
  if (IndexIsFull(files, conference)) {
    return Status::Error("MESSAGE INDEX IS FULL (" + IndexPath(conference.messageBasePath) + ")");
  }

  // The header values of the run.
  plan.subjectSetting = settings.subject;
  if (conference.conferenceType() > 0) {
    plan.subjectSetting.resize(std::min(plan.subjectSetting.size(), kHeaderFieldLength));
  }
  values.fromName = settings.fromName;
  values.toName = settings.toName;
  if (values.toName.size() > kHeaderFieldLength && conference.longToNames() != 0 &&
      conference.conferenceType() < kTypeWithoutToHeaders) {
    size_t toHeaders = (values.toName.size() - 1) / kToHeaderLength + 1;
    if (toHeaders > kMaxToHeaders) {
      toHeaders = kMaxToHeaders;
      values.toName.resize(kMaxToHeaders * kToHeaderLength);
    }
    values.toHeaders = static_cast<int>(toHeaders);
  }
  values.attach = !settings.attachFile.empty();
  values.useFileDate = settings.useFileDate;
  return std::optional<ImportPlan>(std::move(plan));
}

}  // namespace quill
