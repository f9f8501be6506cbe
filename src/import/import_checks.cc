#include "import/import_checks.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "bbs/bbs_files.h"
#include "bbs/field_text.h"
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
#include "run/required_files.h"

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

// Why the list `listFile` names no file to post: the first of the files it
// names, and why it cannot be read.
std::string NoTextInList(FileSystem& files, const std::string& listFile,
                         const std::vector<std::string>& inputFiles) {
  const std::string list = HostPathText(files, listFile);
  if (inputFiles.empty()) return list + " names no file";
  const std::string why = DescribeUnreadableFile(files, inputFiles.front());
  if (inputFiles.size() == 1) return "the one file that " + list + " names holds no text: " + why;
  return "none of the " + std::to_string(inputFiles.size()) + " files that " + list +
         " names holds text; the first: " + why;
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
    if (const Status problem = ReadProblem(files, line); !problem.ok()) {
      // A file that is there but cannot be read (no descriptor left, access
      // refused) is no file missing from the list.
      run.state.refusalDetail = DescribeFileFailure(files, line, problem);
      return Status::Error("CANNOT READ MESSAGE FILE " + line);
    }
    anyUsable = anyUsable || FileExistsNotEmpty(files, line);
    inputFiles.push_back(line);
  }
  if (reader.failed()) {
    run.state.refusalDetail = DescribeFileError(files, listFile, list->errorNumber());
    return Status::Error("CANNOT LOCATE MESSAGE LIST FILE OR FILE EMPTY (" + listFile + ")");
  }
  if (!anyUsable) {
    run.state.refusalDetail = NoTextInList(files, listFile, inputFiles);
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
    run.state.refusalDetail = DescribeUnreadableFile(run.host.files, tagFile);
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
    run.state.refusalDetail =
        reader.failed() ? DescribeFileError(run.host.files, tagFile, file->errorNumber())
                        : HostPathText(run.host.files, tagFile) + ": the file holds no line";
    return Status::Error("CANNOT LOCATE TAG FILE OR FILE EMPTY (" + tagFile + ")");
  }
  LogReplacedCharacters(run, tagFile, reader.replaced());
  return text;
}

// Refuses a conference whose message base or index is another file of the
// BBS (a users file, a conference file, another conference's base...):
// appending there would write over that file's first blocks.
Status RefuseOtherBbsFile(Run& run, const ConferenceInfo& conference, int32_t conferenceCount) {
  const BbsFileSet bbsFiles(run.host.files, run.config, conferenceCount);
  for (const bool index : {false, true}) {
    const std::string path =
        index ? IndexPath(conference.messageBasePath) : conference.messageBasePath;
    if (std::optional<std::string> other = bbsFiles.FindOther(path, conference.number, index)) {
      run.state.refusalDetail = std::string(index ? "the index " : "the message base ") + path +
                                " of conference " + std::to_string(conference.number) +
                                " is the BBS's " + *other + "; correct the conference's record";
      return Status::Error(std::string(index ? "MESSAGE INDEX " : "MESSAGE BASE ") + path +
                           " IS A FILE OF THE BBS");
    }
  }
  return Status();
}

// The records the index of an initialised base holds (0 for a base not
// initialised, or an index that cannot be opened): from kMaxIndexRecords on,
// no further message can be numbered in it.
int64_t IndexRecordCount(FileSystem& files, const ConferenceInfo& conference) {
  if (ReadMessageRange(files, conference).lowMessageNumber == 0) return 0;
  Result<std::unique_ptr<File>> index =
      files.Open(IndexPath(conference.messageBasePath), OpenMode::kRead);
  return index ? (*index)->Length() / int64_t{IndexRecord::kEncodedLength} : 0;
}

}  // namespace

Result<std::optional<ImportPlan>> CheckImport(Run& run) {
  const RunSettings& settings = run.settings;
  FileSystem& files = run.host.files;
  ImportPlan plan;

  if (settings.conferenceSpec.empty()) {
    run.state.refusalDetail = "give -C and the number of the conference to post in (" +
                              ConferenceCountText(CountConferences(files, run.config)) + ")";
    return Status::Error("CONFERENCE NUMBER(S) IS MISSING");
  }
  if (settings.tagline.starts_with('@') &&
      !FileExistsNotEmpty(files, std::string_view(settings.tagline).substr(1))) {
    run.state.refusalDetail = DescribeUnreadableFile(files, settings.tagline.substr(1));
    return Status::Error("CANNOT LOCATE TAG FILE '" + settings.tagline.substr(1) +
                         "'OR FILE EMPTY");
  }
  const int32_t number = RoundToInt32(ReadDecimal(settings.conferenceSpec));
  if (std::to_string(number) != settings.conferenceSpec || number < 0) {
    run.state.refusalDetail = "-C" + settings.conferenceSpec +
                              " is no conference number: mode I posts in one conference; give -C "
                              "its number (" +
                              ConferenceCountText(CountConferences(files, run.config)) + ")";
    return Status::Error(std::string(kInvalidConference));
  }
  const std::string conferenceFile = run.config.conferenceNamesFile + ".@@@";
  if (!ConferenceInFile(files, run.config, number)) {
    if (const Status problem = ReadProblem(files, conferenceFile); !problem.ok()) {
      run.state.refusalDetail = DescribeFileFailure(files, conferenceFile, problem);
      return Status::Error("CANNOT READ " + conferenceFile);
    }
    run.state.refusalDetail = "conference " + std::to_string(number) + " is not in " +
                              HostPathText(files, conferenceFile) + ": " +
                              ConferenceCountText(CountConferences(files, run.config)) +
                              "; give -C one of them";
    return Status::Error(std::string(kInvalidConference));
  }
  Result<int32_t> conferenceCount = TryCountConferences(files, run.config);
  if (!conferenceCount) {
    run.state.refusalDetail =
        DescribeFileFailure(files, conferenceCount.status().message(), conferenceCount.status());
    return Status::Error("CANNOT READ " + conferenceCount.status().message());
  }
  plan.conferenceCount = *conferenceCount;
  Result<std::vector<std::string>> inputFiles = ListInputFiles(run);
  if (!inputFiles) return inputFiles.status();
  plan.inputFiles = std::move(*inputFiles);

  const UserRef addressee = FindUserRef(files, run.config, settings.toName);
  if (addressee.record == 0) {
    // An addressee not found for want of a readable user index would get
    // the message without its mail flag.
    if (const Status problem = UserIndexProblem(files, run.config, settings.toName);
        !problem.ok()) {
      run.state.refusalDetail = DescribeFileFailure(files, problem.message(), problem);
      return Status::Error("CANNOT READ " + problem.message());
    }
  }
  plan.addressee = addressee.record;
  plan.addresseeName = addressee.name;
  MessageValues& values = plan.runValues;
  values.status = MessageStatus(plan.addressee, settings.receiverOnly);
  if (plan.addressee > 0) {
    // The addressee's flags decide whether the message may go there at all.
    if (Status user = RequireUserRecord(run, plan.addressee, settings.toName); !user.ok()) {
      return user;
    }
    Result<ConferenceFlagBits> read =
        TryQueryConferenceFlags(files, run.config, addressee, plan.conferenceCount, number);
    if (!read) {
      run.state.refusalDetail = read.status().message() + ": " + SystemErrorText(read.status());
      return Status::Error("CANNOT READ THE CONFERENCE FLAGS OF " + settings.toName);
    }
    const ConferenceFlagBits& flags = *read;
    const std::string addressee = "the addressee " + settings.toName + " (-T, record " +
                                  std::to_string(plan.addressee) + " of " +
                                  HostPathText(files, run.config.usersFile) + ")";
    const std::string elsewhere = "give -T another addressee or -C another conference";
    if (!flags.set5) {
      run.state.refusalDetail = addressee + " has not selected conference " +
                                std::to_string(number) + " for scanning; " + elsewhere +
                                ", or have the user select it on the BBS";
      return Status::Error("USER DID NOT SELECT THIS CONFERENCE FOR SCANNING");
    }
    if (flags.lockedOut()) {
      run.state.refusalDetail =
          addressee + " is locked out of conference " + std::to_string(number) + "; " + elsewhere;
      return Status::Error("USER IS LOCKED OUT FROM THIS CONFERENCE");
    }
  }

  Result<std::string> taglineText = BuildTaglineText(run);
  if (!taglineText) return taglineText.status();
  plan.taglineText = std::move(*taglineText);
  plan.taglineLines = CountLineSeparators(plan.taglineText, run.config.lineSeparator);
  if (plan.taglineText.size() > MaxTaglineLength()) {
    run.state.refusalDetail = "the tagline of -I" + settings.tagline + " holds more than " +
                              std::to_string(MaxTaglineLength()) +
                              " bytes, the most a message carries beside its text; give a "
                              "shorter tagline";
    return Status::Error("TAGLINE TOO LONG FOR A MESSAGE");
  }
  if (!plan.taglineText.empty() &&
      !TaglineLeavesRoom(run.config.maxMessageLines, plan.taglineLines)) {
    run.state.refusalDetail = "line 109 of " + run.config.configPath + " allows " +
                              std::to_string(run.config.maxMessageLines) +
                              " lines in a message, and the tagline of -I" + settings.tagline +
                              " takes " + std::to_string(plan.taglineLines) +
                              "; give a shorter tagline";
    return Status::Error("TAGLINE OF " + std::to_string(plan.taglineLines) +
                         " LINES LEAVES NO ROOM IN A MESSAGE OF " +
                         std::to_string(run.config.maxMessageLines) + " LINES");
  }

  Result<ConferenceInfo> conferenceRead = TryReadConference(files, run.config, number);
  if (!conferenceRead) {
    const std::string& file = conferenceRead.status().message();
    run.state.refusalDetail = DescribeFileFailure(files, file, conferenceRead.status());
    return Status::Error("CANNOT READ " + file);
  }
  plan.conference = std::move(*conferenceRead);
  if (!plan.conference.defined()) {
    LogError(run, "Conference number " + std::to_string(number) + " is not defined yet.",
             UndefinedConferenceDetail(files, conferenceFile));
    return std::optional<ImportPlan>();
  }
  const ConferenceInfo& conference = plan.conference;
  if (Status own = RefuseOtherBbsFile(run, conference, plan.conferenceCount); !own.ok()) {
    return own;
  }
  values.echo = settings.echo || conference.forceEcho() != 0;
  const std::string named =
      "conference " + std::to_string(number) + " (" + FieldText(conference.name()) + ")";
  if (conference.readOnly() != 0) {
    run.state.refusalDetail = named + " is read-only on the BBS; give -C another conference";
    return Status::Error("CONFERENCE IS READ-ONLY");
  }
  if (conference.conferenceType() > 0 && !settings.attachFile.empty()) {
    run.state.refusalDetail = named + " is of type " + std::to_string(conference.conferenceType()) +
                              ", not a local conference, and carries no attached file; leave "
                              "out -A or give -C another conference";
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
      run.state.refusalDetail = "the attachment directory " +
                                HostPathText(files, conference.attachmentDir) + " of conference " +
                                std::to_string(number) + " holds every name from " + stem +
                                ".000 to " + stem + ".999; attach the file under another name";
      return Status::Error("ALL NAMES " + stem + ".000 TO " + stem + ".999 ARE TAKEN (" +
                           conference.attachmentDir + ")");
    }
  }
  for (const std::string& file :
       {conference.messageBasePath, IndexPath(conference.messageBasePath)}) {
    // A FIFO would hold the append until a reader comes; a device (a link
    // to /dev/null) would take the messages and keep nothing.
    if (std::string irregular = DescribeIrregularFile(files, file); !irregular.empty()) {
      run.state.refusalDetail = std::move(irregular);
      return Status::Error("MESSAGE BASE FILE " + file + " IS NOT A REGULAR FILE");
    }
  }
  if (const int64_t records = IndexRecordCount(files, conference); records >= kMaxIndexRecords) {
    run.state.refusalDetail =
        HostPathText(files, IndexPath(conference.messageBasePath)) + " holds " +
        std::to_string(records) + " index records; an index holds at most " +
        std::to_string(kMaxIndexRecords) + ": have the BBS pack or renumber conference " +
        std::to_string(number) + ", or give -C another conference";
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
