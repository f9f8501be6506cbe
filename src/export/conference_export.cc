#include "export/conference_export.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "bbs/conference.h"
#include "bbs/reading_state.h"
#include "console/progress.h"
#include "export/index_scan.h"
#include "export/read_pointer.h"
#include "msgbase/index_record.h"
#include "msgbase/line_separator.h"
#include "msgbase/little_endian.h"
#include "msgbase/mbf_number.h"
#include "msgbase/mbf_single.h"
#include "msgbase/message_header.h"
#include "platform/read_window.h"
#include "run/abort.h"
#include "run/error_log.h"
#include "run/problem_report.h"

namespace quill {
namespace {

// How a conference's messages are taken: a range of message numbers, a
// range from a date on, the numbers of the explicit message list, or the
// matches of a backward read gathered in a message list.
enum class MessageSelectionKind {
  kPlainRange,
  kDateRange,
  kExplicitList,
  kBackwardMatches,
};
using enum MessageSelectionKind;

constexpr int64_t kRecordLength = IndexRecord::kEncodedLength;
constexpr int64_t kBlockLength = MessageHeader::kEncodedLength;
// The most a window reads at a time from a message base (several hundred
// messages) and from an index (4096 records).
constexpr size_t kBaseWindowBytes = 256 * 1024;
constexpr size_t kIndexWindowBytes = 256 * 1024;
// The base and index are measured for a pack once every so many messages:
// a measure costs a system call.
constexpr int64_t kVisitsBetweenMeasures = 64;
// The message count on the status line is redrawn about ten times a second.
constexpr int64_t kCountRedrawMs = 100;

// One conference's pass: its numbers, its open files and the loop's range.
// The loop counter runs from `first` to `last` in steps of `step`; it is a
// message number for the ranges and an entry of the message list for the
// kinds that use it.
struct Pass {
  int32_t conference = 0;
  int64_t position = 0;
  std::string displayName;
  int32_t low = 0;
  int32_t high = 0;
  std::unique_ptr<File> base;
  std::unique_ptr<File> index;
  // The messages and their index records are read through windows: a pass
  // over a conference then costs a few reads per window, not three per
  // message.
  std::optional<ReadWindow> baseWindow;
  std::optional<ReadWindow> indexWindow;
  // The list kinds: the list the numbers come from (the explicit list, or
  // `matches`).
  const MessageList* list = nullptr;
  MessageList matches;
  MessageSelectionKind kind = kPlainRange;
  int64_t first = 0;
  int64_t last = 0;
  int step = 1;
  // The highest message number written from the conference, or left out as
  // private: the reader has passed over that one too. -1 before the first.
  int32_t highestExported = -1;
  std::string basePath;
  std::string indexPath;
  // The lengths of the base and the index as the conference's pass began:
  // a file shorter than that later was cut or packed under the export.
  int64_t baseLength = 0;
  int64_t indexLength = 0;
  // The base or index when reading it failed in the message loop: the
  // messages that could not be read are missing from the output.
  std::string unreadFile;
  // What showed that the base changed under the export (a message that is
  // not where its index record says, a file grown shorter); empty while the
  // base and its index agree. The pass ends at the first such finding.
  std::string changed;
  int64_t visited = 0;  // messages the loop has come to
};

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Logs that the base or index at `path` could not be opened or read, with
// the host path and the system's error.
void LogUnreadable(Run& run, int32_t conference, const std::string& path, const Status& failure) {
  LogError(run, "Conference number " + std::to_string(conference) + ": " + path +
                    " could not be read (" + DescribeFileFailure(run.host.files, path, failure) +
                    ").");
}

void LogUnreadable(Run& run, int32_t conference, const std::string& path, int error_number) {
  LogUnreadable(
      run, conference, path,
      Status::Error("", error_number, error_number != 0 ? FileError::kIo : FileError::kOther));
}

// What opening a conference's base and index came to.
enum class ConferenceFiles {
  kOpen,        // both open, their lengths noted
  kNone,        // neither exists: a conference never posted to
  kUnreadable,  // one could not be used; logged
};

// Opens the base and the index of the conference for its pass, and notes
// their lengths. A conference never posted to has neither base nor index: it
// holds no message, which is no problem. Either one that is not a regular
// file, or that cannot be opened or read, is logged and passed over, never
// created: the conference's messages are missing from the output.
ConferenceFiles OpenConferenceFiles(Run& run, int32_t conference, Pass& pass) {
  FileSystem& files = run.host.files;
  for (const std::string* path : {&pass.basePath, &pass.indexPath}) {
    // A FIFO would hold the open until a writer comes; a device keeps
    // nothing. Neither is opened.
    if (const std::string irregular = DescribeIrregularFile(files, *path); !irregular.empty()) {
      LogError(run, "Conference number " + std::to_string(conference) + ": " + *path +
                        " could not be read (" + irregular + ").");
      return ConferenceFiles::kUnreadable;
    }
  }
  Result<std::unique_ptr<File>> base = files.Open(pass.basePath, OpenMode::kRead);
  Result<std::unique_ptr<File>> index = files.Open(pass.indexPath, OpenMode::kRead);
  if (!base && base.status().kind() == FileError::kNotFound && !index &&
      index.status().kind() == FileError::kNotFound) {
    return ConferenceFiles::kNone;
  }
  for (const auto& [opened, file, path] :
       {std::tuple{&base, &pass.base, &pass.basePath},
        std::tuple{&index, &pass.index, &pass.indexPath}}) {
    if (!*opened) {
      if (opened->status().kind() == FailureKind::kInterrupted) AbortRun(run);
      LogUnreadable(run, conference, *path, opened->status());
      return ConferenceFiles::kUnreadable;
    }
    *file = std::move(**opened);
    std::array<uint8_t, 1> probe;
    if ((*file)->ReadAt(0, probe.data(), probe.size()) < 0 || (*file)->Length() < 0) {
      LogUnreadable(run, conference, *path, (*file)->errorNumber());
      return ConferenceFiles::kUnreadable;
    }
  }
  pass.baseLength = pass.base->Length();
  pass.indexLength = pass.index->Length();
  return ConferenceFiles::kOpen;
}

// A user other than record 1 visits only the conferences selected for
// scanning; a conference beyond the user's flags is not restricted.
bool SkippedByScanFlags(const ExportJob& job, int32_t conference) {
  return job.userRecordNumber > 1 && conference >= 0 &&
         static_cast<size_t>(conference) < job.scanFlags.size() &&
         !job.scanFlags[static_cast<size_t>(conference)];
}

// Sets the range and kind the message selection gives. False when the
// conference holds nothing to select (no message on or after the -MN date).
bool ChooseRange(ExportJob& job, Pass& pass) {
  Run& run = job.run;
  pass.last = pass.high;
  switch (job.selection.form) {
    case MessageSelection::Form::kNew: {
      Result<int32_t> pointer =
          TryReadLastRead(run.host.files, run.config, UserRef(job.userRecordNumber, job.userName),
                          job.conferenceCount, pass.conference);
      if (!pointer) {
        // Without the pointer the new messages are not known: the conference
        // is passed over rather than exported whole.
        LogError(run, "Conference number " + std::to_string(pass.conference) +
                          ": the last-read pointer of " + run.settings.userName +
                          " could not be read: " + pointer.status().message() + " (" +
                          SystemErrorText(pointer.status()) + "); no message of it was exported.");
        return false;
      }
      pass.first = int64_t{*pointer} + 1;
      break;
    }
    case MessageSelection::Form::kAll:
      pass.first = pass.low;
      break;
    case MessageSelection::Form::kLastN:
      pass.first = std::max<int64_t>(int64_t{pass.high} - job.selection.lastCount + 1, 1);
      break;
    case MessageSelection::Form::kSinceDate: {
      int64_t record = FindFirstDatedRecord(*pass.index, job.selection.dateLimit);
      if (record == 0) return false;
      pass.first = pass.low + record - 1;
      pass.kind = kDateRange;
      break;
    }
    case MessageSelection::Form::kList:
      pass.first = 1;
      pass.last = job.messageList.entries();
      pass.kind = kExplicitList;
      pass.list = &job.messageList;
      break;
  }
  // Numbers without an index record are not visited at all: those below the
  // lowest (a pointer of 0 on a base that starts at 900000 costs nothing) and
  // those beyond the index's last record (a damaged highest number such as
  // 1e30 does not make the loop run on to it).
  if (pass.kind <= kDateRange) {
    pass.first = std::max<int64_t>(pass.first, pass.low);
    pass.last = std::min<int64_t>(pass.last, pass.low + pass.index->Length() / kRecordLength - 1);
  }
  if (run.settings.readBackward) {
    std::swap(pass.first, pass.last);
    pass.step = -1;
  }
  return true;
}

// Reading backward with a name filter: the scan hits within the range go
// into the match list, and the loop takes them from the last (highest index
// position) to the first. They are the messages a forward read takes, and
// each is checked as one is there (the date of -MN, the text of -TS).
void BuildBackwardMatchList(ExportJob& job, Pass& pass) {
  pass.kind = kBackwardMatches;
  pass.matches.Clear();
  IndexScan scan(*pass.index, job.nameFilters);
  // Read backward, the range runs from `first` down to `last`.
  for (int64_t hit = scan.FindFrom(pass.last - pass.low + 1);
       hit != 0 && pass.low + hit - 1 <= pass.first; hit = scan.FindFrom(hit + 1)) {
    CheckAbort(job.run);
    pass.matches.Append(pass.low + hit - 1);
  }
  if (scan.readFailed()) pass.unreadFile = pass.indexPath;
  pass.list = &pass.matches;
  pass.first = pass.matches.entries();
  pass.last = 1;
  pass.step = -1;
}

// Draws the message count on the status line. While messages go by, it is
// redrawn at most every kCountRedrawMs: a terminal that redraws it for every
// message spends as long on that as on the whole export. With `settle` the
// count is drawn as it stands, however recently it was drawn.
void ShowCount(ExportJob& job, bool settle) {
  Run& run = job.run;
  const int32_t count = run.state.messagesProcessed;
  if (count == job.countShown) return;
  const int64_t now = run.host.clock.MonotonicMs();
  if (!settle && job.countShownAtMs && now - *job.countShownAtMs < kCountRedrawMs) return;
  ShowMessageCount(run.host.console, run.progress, count);
  job.countShown = count;
  job.countShownAtMs = now;
}

// True when record `record` of an explicit list was written before in this
// conference; marks it written otherwise.
bool ExportedBefore(ExportJob& job, int64_t record) {
  auto slot = static_cast<size_t>(record - 1);
  if (slot >= job.exported.size()) job.exported.resize(slot + 1, false);
  if (job.exported[slot]) return true;
  job.exported[slot] = true;
  return false;
}

// Notes that the base changed under the export: `finding` tells how. The
// message loop ends at the first finding.
void NoteChange(Pass& pass, std::string finding) {
  if (pass.changed.empty()) pass.changed = std::move(finding);
}

// True when `file` is now shorter than `lengthAtStart`: cut or packed since
// the pass began (a file that cannot be measured counts as unchanged; its
// reads fail on their own).
bool Shrank(File& file, int64_t lengthAtStart) {
  const int64_t length = file.Length();
  return length >= 0 && length < lengthAtStart;
}

// Message `number` of the conference, when it exists and passes the filters,
// goes to the output. A number without an index record (below the lowest
// number, beyond the index) or with a deleted one is passed over.
//
// A message is read only where its index record and its header agree: the
// record holds `number`, its header offset lies on a block boundary within
// the base, and the header there holds `number` too and is not a killed
// message's. Where they do not (a BBS packing or renumbering the base under
// the export moves messages, and the index records read before no longer
// point at them), nothing more is read: the pass notes the change and ends;
// so it does when the base or index is found shorter than it began. A header and its text blocks
// are taken from one read, so they belong to one message. A damaged message is written with what it
// holds: of its text blocks, those the header announces and the base holds (a block count of 0
// announces none), unless the base grew shorter since the pass began. A failure when the output
// file could not be written.
Status ExportMessage(ExportJob& job, Pass& pass, int64_t number) {
  Run& run = job.run;
  int64_t record = number - pass.low + 1;
  if (record < 1) return Status();
  // Now and then the files are measured: a base packed while its messages
  // are read is shorter, also where what is read still agrees.
  if (++pass.visited % kVisitsBetweenMeasures == 0) {
    if (Shrank(*pass.base, pass.baseLength)) NoteChange(pass, "the base grew shorter");
    if (Shrank(*pass.index, pass.indexLength)) {
      NoteChange(pass, "its index " + pass.indexPath + " grew shorter");
    }
    if (!pass.changed.empty()) return Status();
  }
  std::array<uint8_t, IndexRecord::kEncodedLength> record_bytes;
  const int64_t got_record = pass.indexWindow->ReadAt((record - 1) * kRecordLength,
                                                      record_bytes.data(), record_bytes.size());
  if (got_record < 0) {
    pass.unreadFile = pass.indexPath;
    return Status();
  }
  if (got_record != kRecordLength) {
    // Records up to the index's length at the start are visited only.
    NoteChange(pass, "its index " + pass.indexPath + " grew shorter");
    return Status();
  }
  IndexRecord entry = *IndexRecord::DecodeFrom(record_bytes.data(), record_bytes.size());
  if (entry.headerOffset <= 0) return Status();
  const std::string message = "message " + std::to_string(number);
  if (entry.messageNumber != number) {
    NoteChange(pass, "the index record of " + message + " holds message " +
                         std::to_string(entry.messageNumber));
    return Status();
  }
  if (entry.headerOffset < kBlockLength || entry.headerOffset % kBlockLength != 0) {
    NoteChange(pass, "the index record of " + message + " points at offset " +
                         std::to_string(entry.headerOffset) + ", where no message starts");
    return Status();
  }
  // Every way of reading the conference applies the same filters: forward or
  // backward, by a range or a list.
  if (job.selection.form == MessageSelection::Form::kSinceDate &&
      entry.dateDay < job.selection.dateLimit) {
    return Status();
  }
  if (job.nameFilters.any() && !MatchesNameFilters(job.nameFilters, entry)) return Status();

  // The header gives the message's length; the header and its text are then
  // taken from one read of the window, so that both come from the same bytes
  // of the base.
  std::array<uint8_t, MessageHeader::kEncodedLength> first_bytes;
  int64_t got = pass.baseWindow->ReadAt(entry.headerOffset, first_bytes.data(), first_bytes.size());
  const uint8_t* message_bytes = first_bytes.data();
  if (got == kBlockLength) {
    const size_t blocks = std::max<size_t>(first_bytes[9], 1);
    got =
        pass.baseWindow->ReadAt(entry.headerOffset, blocks * size_t{kBlockLength}, &message_bytes);
  }
  if (got < 0) {
    pass.unreadFile = pass.basePath;
    return Status();
  }
  if (got < kBlockLength) {
    NoteChange(pass, message + " lies beyond the end of the base");
    return Status();
  }
  MessageHeader header = *MessageHeader::DecodeFrom(message_bytes, kBlockLength);
  if (DecodeMbf(header.messageNumber.data()) != static_cast<float>(number) ||
      header.blockCount != first_bytes[9]) {
    NoteChange(pass, "the header where the index record of " + message + " points holds " +
                         (header.blockCount == first_bytes[9]
                              ? "message " + std::to_string(MbfNumber(header.messageNumber))
                              : "another message"));
    return Status();
  }
  // A killed message under a record that counts it as active: a base
  // renumbered by a pack puts a new record where the old base still held
  // the message that had the number before.
  if (header.activeFlag == kKilledFlag) {
    NoteChange(pass, "the index record of " + message + " points at a killed message");
    return Status();
  }
  const size_t announced =
      header.blockCount == 0 ? 0 : (header.blockCount - 1) * size_t{kBlockLength};
  std::span<const uint8_t> body(message_bytes + kBlockLength,
                                std::min(announced, static_cast<size_t>(got - kBlockLength)));
  if (body.size() < announced && Shrank(*pass.base, pass.baseLength)) {
    NoteChange(pass, "the base grew shorter inside " + message);
    return Status();
  }

  if (pass.kind == kExplicitList && ExportedBefore(job, record)) return Status();
  // A private message the reader may not read is left out before anything of
  // it is looked at (its text is not searched), counted, and read past: a
  // -SET pointer moves over it as over the messages written.
  if (!MayRead(job.reader, header, body)) {
    ++run.state.privateLeftOut;
    pass.highestExported = std::max(pass.highestExported, ClampToInt32(number));
    return Status();
  }
  const ConferencePlace place{pass.conference, pass.displayName, pass.low, pass.high};
  const char separator = run.config.lineSeparator;
  LayOutMessage(ClampToInt32(number), header, body, place, job.style, separator, job.layout);
  if (!job.textFilter.empty() && !MatchesTextFilter(job.textFilter, job.layout.lines, body,
                                                    job.layout.textOffset, separator)) {
    return Status();
  }
  job.writer->Write(job.layout);
  ++run.state.messagesProcessed;
  job.pendingMessageEnds.push_back(job.output->bytesGiven());
  SettleMessageCount(job);
  if (job.output->failed()) return OutputFailure(job);
  ShowCount(job, false);
  pass.highestExported = std::max(pass.highestExported, ClampToInt32(number));
  return Status();
}

// Draws the progress bar after entry or number `i` of the loop's range.
void DrawLoopProgress(ExportJob& job, const Pass& pass, int64_t i) {
  const double span = static_cast<double>(std::abs(pass.last - pass.first) + 1);
  double done = static_cast<double>(pass.position - 1) +
                static_cast<double>(std::abs(i - pass.first) + 1) / span;
  DrawProgressBar(job.run.host.console, job.run.progress, static_cast<float>(done),
                  static_cast<float>(job.conferenceTotal));
}

// The message loop over a message list: only the entries whose numbers have
// an index record and lie within the base's numbers are visited.
Status RunListLoop(ExportJob& job, Pass& pass) {
  const int64_t highest = std::min<int64_t>(
      pass.high, pass.low + pass.index->Length() / kRecordLength - 1);
  Status exported;
  VisitMessageList(*pass.list, pass.step < 0, pass.low, highest,
                   [&](int64_t entry, int64_t number) {
                     CheckAbort(job.run);
                     exported = ExportMessage(job, pass, number);
                     if (!exported.ok() || !pass.changed.empty()) return false;
                     DrawLoopProgress(job, pass, entry);
                     return true;
                   });
  return exported;
}

// The message loop. With a name filter (read forward: backward, the filter
// made a match list) the index scan supplies the messages of the range, each
// hit one message, the scan going on from the next record.
Status RunMessageLoop(ExportJob& job, Pass& pass) {
  if (pass.list != nullptr) return RunListLoop(job, pass);
  Run& run = job.run;
  if (job.nameFilters.any()) {
    IndexScan scan(*pass.index, job.nameFilters);
    for (int64_t record = pass.first - pass.low + 1;;) {
      CheckAbort(run);
      const int64_t hit = scan.FindFrom(record);
      const int64_t number = pass.low + hit - 1;
      if (hit == 0 || number > pass.last) break;
      if (Status exported = ExportMessage(job, pass, number); !exported.ok()) return exported;
      if (!pass.changed.empty()) break;
      DrawLoopProgress(job, pass, number);
      record = hit + 1;
    }
    if (scan.readFailed()) pass.unreadFile = pass.indexPath;
    return Status();
  }
  for (int64_t i = pass.first; pass.step > 0 ? i <= pass.last : i >= pass.last; i += pass.step) {
    CheckAbort(run);
    if (Status exported = ExportMessage(job, pass, i); !exported.ok()) return exported;
    if (!pass.changed.empty()) break;
    DrawLoopProgress(job, pass, i);
  }
  return Status();
}

}  // namespace

Status OutputFailure(ExportJob& job) {
  Run& run = job.run;
  return Status::Error(
      "Output file " + run.settings.outputFile + " could not be written (" +
      DescribeFileError(run.host.files, run.settings.outputFileTyped, job.outputError()) + ").");
}

Status ExportConference(ExportJob& job, int32_t conference, int64_t position) {
  Run& run = job.run;
  FileSystem& files = run.host.files;
  if (SkippedByScanFlags(job, conference)) return Status();
  Result<ConferenceInfo> read = TryReadConference(files, run.config, conference);
  if (!read) {
    const std::string& file = read.status().message();
    LogError(run, "Conference number " + std::to_string(conference) + ": conference file " + file +
                      " could not be read (" + DescribeFileFailure(files, file, read.status()) +
                      ").");
    return Status();
  }
  const ConferenceInfo& info = *read;
  if (!info.defined()) {
    LogError(run, "Conference number " + std::to_string(conference) + " is not defined yet.",
             UndefinedConferenceDetail(files, run.config.conferenceNamesFile + ".@@@"));
    return Status();
  }
  Pass pass;
  pass.basePath = info.messageBasePath;
  pass.indexPath = info.messageBasePath + ".idx";
  if (OpenConferenceFiles(run, conference, pass) != ConferenceFiles::kOpen) return Status();
  Result<MessageNumberRange> numbers = ReadMessageRange(*pass.base);
  if (!numbers) {
    LogUnreadable(run, conference, pass.basePath, pass.base->errorNumber());
    return Status();
  }
  // A base without messages, or one whose numbers are damaged (no message
  // number is below 1), has nothing to export.
  if (numbers->highMessageNumber <= 0 || numbers->lowMessageNumber <= 0) return Status();
  pass.baseWindow.emplace(*pass.base, kBaseWindowBytes);
  pass.indexWindow.emplace(*pass.index, kIndexWindowBytes);
  pass.conference = conference;
  pass.position = position;
  pass.displayName = ConferenceDisplayName(info);
  pass.low = numbers->lowMessageNumber;
  pass.high = numbers->highMessageNumber;

  if (!ChooseRange(job, pass)) return Status();
  if (run.settings.readBackward && pass.kind != kExplicitList && job.nameFilters.any()) {
    BuildBackwardMatchList(job, pass);
  }
  if (pass.kind == kExplicitList) job.exported.clear();
  const Status looped = RunMessageLoop(job, pass);
  ShowCount(job, true);
  if (!looped.ok()) return looped;
  // A base or index cut or packed after its last message was read: what
  // was read may mix the old and the new state.
  if (Shrank(*pass.base, pass.baseLength)) NoteChange(pass, "the base grew shorter");
  if (Shrank(*pass.index, pass.indexLength)) {
    NoteChange(pass, "its index " + pass.indexPath + " grew shorter");
  }
  const int unreadError =
      (pass.unreadFile == pass.basePath ? pass.base : pass.index)->errorNumber();
  pass.baseWindow.reset();
  pass.indexWindow.reset();
  pass.base.reset();
  pass.index.reset();
  // The pointer moves only over messages that are in the output file.
  const bool flushed = job.output->Flush();
  SettleMessageCount(job);
  if (!flushed) return OutputFailure(job);
  if (!pass.changed.empty()) {
    // The messages written are the base's, each whole; those after the
    // change are not, and neither is the pointer moved.
    LogError(run,
             "Conference number " + std::to_string(conference) + ": message base " + pass.basePath +
                 " changed during the export: packed by the BBS? (" + pass.changed +
                 "). The conference's export ended there" +
                 (run.settings.setPointers.empty() ? "" : ", its last-read pointer not moved") +
                 "; if nothing writes the base, run quillpcb-check.");
    return Status();
  }
  if (!pass.unreadFile.empty()) {
    // Messages that could not be read are not in the output: the pointer is
    // not moved over them.
    LogUnreadable(run, conference, pass.unreadFile, unreadError);
    return Status();
  }
  if (!run.settings.setPointers.empty()) {
    job.pointerWritten = UpdateReadPointer(
        run, UserRef(job.userRecordNumber, job.userName), conference, job.conferenceCount,
        info.messageBasePath, pass.high, pass.highestExported, job.pointerProblemLogged);
  }
  return Status();
}

void SettleMessageCount(ExportJob& job) {
  const int64_t written = job.output->bytesWritten();
  while (!job.pendingMessageEnds.empty() && job.pendingMessageEnds.front() <= written) {
    job.wholeMessagesEnd = job.pendingMessageEnds.front();
    job.pendingMessageEnds.pop_front();
  }
  if (job.output->failed()) {
    job.run.state.messagesProcessed -= static_cast<int32_t>(job.pendingMessageEnds.size());
    job.pendingMessageEnds.clear();
  }
}

}  // namespace quill
