#include "export/conference_export.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "bbs/conference.h"
#include "bbs/reading_state.h"
#include "console/progress.h"
#include "export/index_scan.h"
#include "export/read_pointer.h"
#include "msgbase/index_record.h"
#include "msgbase/line_separator.h"
#include "msgbase/little_endian.h"
#include "msgbase/message_header.h"
#include "platform/read_window.h"
#include "run/abort.h"
#include "run/error_log.h"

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
// The message count on the status line is redrawn about ten times a second.
constexpr int64_t kCountRedrawMs = 100;

// One conference's pass: its numbers, its open files and the loop's range.
// The loop counter runs from `first` to `last` in steps of `step`; it is a
// message number for the ranges and an entry of the message list for the
// kinds that use it.
struct Pass {
  int16_t conference = 0;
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
  int32_t highestExported = -1;
  std::string basePath;
  std::string indexPath;
  // The base or index when reading it failed in the message loop: the
  // messages that could not be read are missing from the output.
  std::string unreadFile;
};

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void LogUnreadable(Run& run, int16_t conference, const std::string& path) {
  LogError(run,
           "Conference number " + std::to_string(conference) + ": " + path + " could not be read.");
}

// A user other than record 1 visits only the conferences selected for
// scanning; a conference beyond the user's flags is not restricted.
bool SkippedByScanFlags(const ExportJob& job, int16_t conference) {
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
      int32_t pointer = ReadLastRead(run.host.files, run.config, job.userRecordNumber,
                                     job.conferenceCount, pass.conference);
      pass.first = int64_t{pointer} + 1;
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

// Reading backward with a name filter: the scan hits from the range's lower
// end up to the end of the index go into the match list, and the loop takes
// them from the last (highest index position) to the first, without checking
// them again.
void BuildBackwardMatchList(ExportJob& job, Pass& pass) {
  pass.kind = kBackwardMatches;
  pass.matches.Clear();
  IndexScan scan(*pass.index, job.nameFilters);
  for (int64_t hit = scan.FindFrom(pass.last - pass.low + 1); hit != 0;
       hit = scan.FindFrom(hit + 1)) {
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

// Message `number` of the conference, when it exists and passes the filters,
// goes to the output. A number without an index record (below the lowest
// number, beyond the index) or with a deleted one is passed over, and so is a
// message whose 128-byte header does not lie within the base. A damaged
// message is written with what it holds: of its text blocks, those the header
// announces and the base holds (a block count of 0 announces none). A
// failure when the output file could not be written.
Status ExportMessage(ExportJob& job, Pass& pass, int64_t number) {
  Run& run = job.run;
  int64_t record = number - pass.low + 1;
  if (record < 1) return Status();
  std::array<uint8_t, IndexRecord::kEncodedLength> record_bytes;
  const int64_t got_record = pass.indexWindow->ReadAt((record - 1) * kRecordLength,
                                                      record_bytes.data(), record_bytes.size());
  if (got_record < 0) pass.unreadFile = pass.indexPath;
  if (got_record != kRecordLength) return Status();
  IndexRecord entry = *IndexRecord::DecodeFrom(record_bytes.data(), record_bytes.size());
  if (entry.headerOffset <= 0) return Status();
  if (pass.kind == kDateRange && entry.dateDay < job.selection.dateLimit) return Status();
  if (pass.kind != kBackwardMatches && job.nameFilters.any() &&
      !MatchesNameFilters(job.nameFilters, entry)) {
    return Status();
  }

  std::array<uint8_t, MessageHeader::kEncodedLength> header_bytes;
  const int64_t got_header =
      pass.baseWindow->ReadAt(entry.headerOffset, header_bytes.data(), header_bytes.size());
  if (got_header < 0) pass.unreadFile = pass.basePath;
  if (got_header != kBlockLength) return Status();
  MessageHeader header = *MessageHeader::DecodeFrom(header_bytes.data(), header_bytes.size());
  size_t announced = header.blockCount == 0 ? 0 : (header.blockCount - 1) * size_t{kBlockLength};
  // The text blocks are used where the window holds them, until its next read.
  const uint8_t* body_bytes = nullptr;
  int64_t got = announced == 0 ? 0
                               : pass.baseWindow->ReadAt(entry.headerOffset + kBlockLength,
                                                         announced, &body_bytes);
  if (got < 0) {
    pass.unreadFile = pass.basePath;
    return Status();
  }
  std::span<const uint8_t> body(body_bytes, static_cast<size_t>(got));

  const ConferencePlace place{pass.conference, pass.displayName, pass.low, pass.high};
  LayOutMessage(ClampToInt32(number), header, body, place, job.style,
                static_cast<char>(kLineSeparator), job.layout);
  if (!job.textFilter.empty() &&
      !MatchesTextFilter(job.textFilter, job.layout.lines, body, job.layout.textOffset)) {
    return Status();
  }
  if (pass.kind == kExplicitList && ExportedBefore(job, record)) return Status();
  job.writer->Write(job.layout);
  ++run.state.messagesProcessed;
  job.pendingMessageEnds.push_back(job.output->bytesGiven());
  SettleMessageCount(job);
  if (job.output->failed()) return OutputFailure(run);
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
// an index record are visited.
Status RunListLoop(ExportJob& job, Pass& pass) {
  const int64_t highest = pass.low + pass.index->Length() / kRecordLength - 1;
  Status exported;
  VisitMessageList(*pass.list, pass.step < 0, pass.low, highest,
                   [&](int64_t entry, int64_t number) {
                     CheckAbort(job.run);
                     exported = ExportMessage(job, pass, number);
                     if (!exported.ok()) return false;
                     DrawLoopProgress(job, pass, entry);
                     return true;
                   });
  return exported;
}

// The message loop. With a name filter and a plain or date range, the index
// scan supplies the messages and the counter only limits how many are taken;
// each hit is one message, and the scan goes on from the next record.
Status RunMessageLoop(ExportJob& job, Pass& pass) {
  if (pass.list != nullptr) return RunListLoop(job, pass);
  Run& run = job.run;
  std::optional<IndexScan> scan;
  int64_t scan_record = pass.first - pass.low + 1;
  if (job.nameFilters.any()) scan.emplace(*pass.index, job.nameFilters);
  for (int64_t i = pass.first; pass.step > 0 ? i <= pass.last : i >= pass.last; i += pass.step) {
    CheckAbort(run);
    int64_t number = i;
    if (scan) {
      int64_t hit = scan->FindFrom(scan_record);
      if (hit == 0) {
        if (scan->readFailed()) pass.unreadFile = pass.indexPath;
        break;
      }
      number = pass.low + hit - 1;
      scan_record = hit + 1;
    }
    if (Status exported = ExportMessage(job, pass, number); !exported.ok()) return exported;
    DrawLoopProgress(job, pass, i);
  }
  return Status();
}

}  // namespace

Status OutputFailure(const Run& run) {
  return Status::Error("Output file " + run.settings.outputFile + " could not be written.");
}

Status ExportConference(ExportJob& job, int16_t conference, int64_t position) {
  Run& run = job.run;
  FileSystem& files = run.host.files;
  if (SkippedByScanFlags(job, conference)) return Status();
  ConferenceInfo info = ReadConference(files, run.config, conference);
  if (!info.defined()) {
    LogError(run, "Conference number " + std::to_string(conference) + " is not defined yet.");
    return Status();
  }
  Pass pass;
  pass.basePath = info.messageBasePath;
  pass.indexPath = info.messageBasePath + ".idx";
  // A base or index that cannot be read is reported and passed over, never
  // created: the conference's messages are missing from the output.
  if (Result<std::unique_ptr<File>> base = files.Open(pass.basePath, OpenMode::kRead)) {
    pass.base = std::move(*base);
  }
  if (Result<std::unique_ptr<File>> index = files.Open(pass.indexPath, OpenMode::kRead)) {
    pass.index = std::move(*index);
  }
  for (const auto& [file, path] :
       {std::pair{pass.base.get(), pass.basePath}, std::pair{pass.index.get(), pass.indexPath}}) {
    std::array<uint8_t, 1> probe;
    if (file == nullptr || file->ReadAt(0, probe.data(), probe.size()) < 0 || file->Length() < 0) {
      LogUnreadable(run, conference, path);
      return Status();
    }
  }
  MessageNumberRange numbers = ReadMessageRange(files, info);
  // A base without messages, or one whose numbers are damaged (no message
  // number is below 1), has nothing to export.
  if (numbers.highMessageNumber <= 0 || numbers.lowMessageNumber <= 0) return Status();
  pass.baseWindow.emplace(*pass.base, kBaseWindowBytes);
  pass.indexWindow.emplace(*pass.index, kIndexWindowBytes);
  pass.conference = conference;
  pass.position = position;
  pass.displayName = ConferenceDisplayName(info);
  pass.low = numbers.lowMessageNumber;
  pass.high = numbers.highMessageNumber;

  if (!ChooseRange(job, pass)) return Status();
  if (run.settings.readBackward && pass.kind != kExplicitList && job.nameFilters.any()) {
    BuildBackwardMatchList(job, pass);
  }
  if (pass.kind == kExplicitList) job.exported.clear();
  const Status looped = RunMessageLoop(job, pass);
  ShowCount(job, true);
  if (!looped.ok()) return looped;
  pass.baseWindow.reset();
  pass.indexWindow.reset();
  pass.base.reset();
  pass.index.reset();
  // The pointer moves only over messages that are in the output file.
  const bool flushed = job.output->Flush();
  SettleMessageCount(job);
  if (!flushed) return OutputFailure(run);
  if (!pass.unreadFile.empty()) {
    // Messages that could not be read are not in the output: the pointer is
    // not moved over them.
    LogUnreadable(run, conference, pass.unreadFile);
    return Status();
  }
  if (!run.settings.setPointers.empty()) {
    UpdateReadPointer(run, job.userRecordNumber, conference, job.conferenceCount, pass.high,
                      pass.highestExported, job.pointerProblemLogged);
  }
  return Status();
}

void SettleMessageCount(ExportJob& job) {
  const int64_t written = job.output->bytesWritten();
  while (!job.pendingMessageEnds.empty() && job.pendingMessageEnds.front() <= written) {
    job.pendingMessageEnds.pop_front();
  }
  if (job.output->failed()) {
    job.run.state.messagesProcessed -= static_cast<int32_t>(job.pendingMessageEnds.size());
    job.pendingMessageEnds.clear();
  }
}

}  // namespace quill
