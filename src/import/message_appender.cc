#include "import/message_appender.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "import/base_lock.h"
#include "import/part_header.h"
#include "msgbase/base_survey.h"
#include "msgbase/block_count.h"
#include "msgbase/day_number.h"
#include "msgbase/index_record.h"
#include "msgbase/message_header.h"
#include "platform/decimal.h"

namespace quill {
namespace {

constexpr int64_t kIndexRecordLength = IndexRecord::kEncodedLength;
// The base goes to the disk in stretches of this many bytes as it grows:
// large enough that the disk takes few, large writes (a stretch of 512 KB
// cost a tenth more time in interrupts and write-back calls).
constexpr int64_t kWriteBackStretch = 4 * 1024 * 1024;
constexpr int64_t kHeaderPage = 4096;

// The failure of an append that stopped before its first write; `failure`
// is the failed file call, when there is one (its errno and kind).
Status Untouched(const Status& failure = Status()) {
  return Status::Error(kAppendUndone, failure.systemError(),
                       failure.ok() ? FailureKind::kOther : failure.kind());
}

// The header block, extended headers and text of a part, as one run of bytes.
std::string MessageBytes(const MessageHeader& header,
                         const std::vector<ExtendedHeader>& extendedHeaders,
                         const std::string& text) {
  const size_t headersLength =
      MessageHeader::kEncodedLength + extendedHeaders.size() * ExtendedHeader::kEncodedLength;
  std::string bytes;
  bytes.reserve(headersLength + text.size());
  bytes.resize(headersLength, '\0');
  auto* out = reinterpret_cast<uint8_t*>(bytes.data());
  header.EncodeTo(out);
  out += MessageHeader::kEncodedLength;
  for (const ExtendedHeader& extended : extendedHeaders) {
    extended.EncodeTo(out);
    out += ExtendedHeader::kEncodedLength;
  }
  bytes += text;
  return bytes;
}

// One append under the lock: what it writes, and what it needs to undo it.
class LockedAppend {
 public:
  LockedAppend(Host& host, File& base, const BaseHeaderBytes& headerRead, MessagePart& part)
      : host_(host), base_(base), headerRead_(headerRead), part_(part) {}

  Result<AppendResult> Run(std::string_view basePath, const std::string& text);

 private:
  // Puts both files back as they were before the first write. False when a
  // step of that fails too.
  bool Undo();
  // Starts writing the base to the disk behind the message just appended.
  void StartWriteBackBehind(int64_t position, int64_t messageLength);

  Host& host_;
  File& base_;
  const BaseHeaderBytes& headerRead_;
  MessagePart& part_;
  std::unique_ptr<File> index_;
  bool indexCreated_ = false;  // the index was missing and created for this append
  std::string indexPath_;
  int64_t baseLength_ = 0;
  int64_t indexLength_ = 0;
  int64_t recordOffset_ = 0;
};

Result<AppendResult> LockedAppend::Run(std::string_view basePath, const std::string& text) {
  AppendResult result;
  indexPath_ = IndexPath(basePath);
  // A missing index is made below, once the base is known to be sound.
  Result<std::unique_ptr<File>> index = host_.files.Open(indexPath_, OpenMode::kReadWrite);
  if (!index && index.status().kind() != FailureKind::kNotFound) return Untouched(index.status());
  if (index) index_ = std::move(*index);

  MessageBaseHeader header =
      *MessageBaseHeader::DecodeFrom(headerRead_.bytes.data(), headerRead_.bytes.size());
  const BaseSurvey survey = SurveyMessageBase(base_, index_.get(), header);
  if (!survey.readFailure.ok()) return Untouched(survey.readFailure);
  if (!survey.sound) {
    result.outcome = AppendOutcome::kDamaged;
    result.damage = survey.damage;
    return result;
  }
  // What an interrupted append left behind the counted messages goes first,
  // for good: a failure below puts the files back to the lengths after it.
  if (survey.HasLeftovers()) {
    if (Status cut = CutLeftovers(base_, index_.get(), survey); !cut.ok()) return Untouched(cut);
  }
  baseLength_ = std::min(survey.baseLength, survey.messagesEnd);
  indexLength_ = std::min(survey.indexLength, survey.indexEnd);
  if (index_ == nullptr) {
    Result<std::unique_ptr<File>> created =
        host_.files.Open(indexPath_, OpenMode::kReadWriteCreate);
    if (!created) return Untouched(created.status());
    index_ = std::move(*created);
    indexCreated_ = true;
  }

  const int64_t position = survey.messagesEnd;
  const int64_t messageLength = static_cast<int64_t>(part_.blockCount) * kBlockLength;
  if (!UpdateBaseHeader(header)) {
    result.outcome = AppendOutcome::kBaseFull;
    return result;
  }
  // Message N has record N - lowest (counted from 0).
  const int64_t recordNumber = int64_t{header.HighMessageNumber()} - header.LowMessageNumber() + 1;
  if (recordNumber > kMaxIndexRecords ||
      position + messageLength > std::numeric_limits<int32_t>::max()) {
    result.outcome = AppendOutcome::kBaseFull;
    return result;
  }
  // The survey left the index exactly this long: the record goes at its end.
  recordOffset_ = (recordNumber - 1) * kIndexRecordLength;

  const int32_t number = header.HighMessageNumber();
  const MessageDateTime dateTime =
      part_.values.useFileDate ? part_.values.fileDate : CurrentDateTime(host_.clock);
  const PartNumbers numbers{header.highMessageNumber,
                            part_.partNumber > 1 ? part_.firstPartNumber : number};
  const std::string message = MessageBytes(
      BuildMessageHeader(part_.values, part_.partNumber, numbers, part_.blockCount, dateTime),
      part_.extendedHeaders, text);

  IndexRecord record;
  record.headerOffset = static_cast<int32_t>(position);
  record.messageNumber = number;
  record.toName.Set(part_.values.toName);
  record.fromName.Set(part_.values.fromName);
  record.status = static_cast<uint8_t>(part_.values.status);
  record.dateDay = DateDay(dateTime.date);
  uint8_t recordBytes[IndexRecord::kEncodedLength];
  record.EncodeTo(recordBytes);

  uint8_t headerBytes[MessageBaseHeader::kEncodedLength];
  header.EncodeTo(headerBytes);

  // The header block as read, marked "LOCKED": a base shorter than its header
  // block gets the whole block at once.
  std::array<uint8_t, MessageBaseHeader::kEncodedLength> lockedHeader = headerRead_.bytes;
  std::copy(kLockedText.begin(), kLockedText.end(), lockedHeader.begin() + kLockFieldOffset);
  Status written = base_.WriteAt(0, lockedHeader.data(), lockedHeader.size());
  if (written.ok()) written = base_.WriteAt(position, message.data(), message.size());
  if (written.ok()) written = index_->WriteAt(recordOffset_, recordBytes, sizeof recordBytes);
  if (written.ok()) written = base_.WriteAt(0, headerBytes, sizeof headerBytes);
  if (!written.ok()) {
    // A full disk, the host's file-size limit, a failing disk: the errno and
    // kind of the write that failed go with the failure.
    const bool undone = Undo();
    return Status::Error(undone ? kAppendUndone : kAppendNotUndone, written.systemError(),
                         written.kind());
  }
  StartWriteBackBehind(position, messageLength);
  result.outcome = AppendOutcome::kAppended;
  result.messageNumber = number;
  return result;
}

void LockedAppend::StartWriteBackBehind(int64_t position, int64_t messageLength) {
  // The stretches of kWriteBackStretch bytes that this message completes are
  // final: they start on their way to the disk now, so that the forcing of
  // the base at the end of the import finds little left to write. The first
  // page holds the base header, rewritten by every append, and is left to it.
  const int64_t from = std::max(position / kWriteBackStretch * kWriteBackStretch, kHeaderPage);
  const int64_t to = (position + messageLength) / kWriteBackStretch * kWriteBackStretch;
  if (to > from) base_.StartWriteBack(from, to - from);
}

bool LockedAppend::Undo() {
  bool restored = true;
  if (headerRead_.length > 0) {
    restored &=
        base_.WriteAt(0, headerRead_.bytes.data(), static_cast<size_t>(headerRead_.length)).ok();
  }
  restored &=
      (indexCreated_ ? host_.files.Delete(indexPath_) : index_->Truncate(indexLength_)).ok();
  restored &= base_.Truncate(baseLength_).ok();
  return restored;
}

}  // namespace

std::string IndexPath(std::string_view basePath) { return std::string(basePath) + ".idx"; }

bool UpdateBaseHeader(MessageBaseHeader& header) {
  MessageBaseHeader updated = header;
  if (!updated.SetHighMessageNumber(header.HighMessageNumber() + 1) ||
      !updated.SetActiveMessageCount(header.ActiveMessageCount() + 1)) {
    return false;
  }
  if (updated.LowMessageNumber() == 0) {
    updated.SetLowMessageNumber(1);
    // Blank, as the BBS leaves a base that no one writes.
    updated.lockField.fill(' ');
    updated.reservedArea.fill(' ');
  }
  header = updated;
  return true;
}

uint16_t DateDay(std::string_view date) {
  if (date.size() != 8) return 0;
  std::string mmddyy{date.substr(0, 2)};
  mmddyy += date.substr(3, 2);
  mmddyy += date.substr(6, 2);
  double month = ReadDecimal(mmddyy.substr(0, 2));
  if (month < 1 || month > 12) return 0;
  return static_cast<uint16_t>(std::clamp(DateToJulianDay(mmddyy), 0, 65535));
}

Status FlushMessageBase(Host& host, std::string_view basePath) {
  for (const std::string& path : {std::string(basePath), IndexPath(basePath)}) {
    Result<std::unique_ptr<File>> file = host.files.Open(path, OpenMode::kReadWrite);
    if (!file) return file.status();
    if (Status synced = (*file)->Sync(); !synced.ok()) return synced;
  }
  return Status();
}

Result<AppendResult> AppendMessagePart(Host& host, std::string_view basePath, MessagePart& part,
                                       const LockWaitNotice& notice) {
  const std::string& text = part.text;
  if (MessageHeader::kEncodedLength + part.extendedHeaders.size() * ExtendedHeader::kEncodedLength +
          text.size() !=
      static_cast<size_t>(part.blockCount) * kBlockLength) {
    return Untouched();
  }
  // A base that did not exist is created for the append, and removed again
  // when nothing was appended to it: a refused append leaves no file behind.
  Result<std::unique_ptr<File>> opened = host.files.Open(basePath, OpenMode::kReadWrite);
  const bool created = !opened && opened.status().kind() == FailureKind::kNotFound;
  if (created) opened = host.files.Open(basePath, OpenMode::kReadWriteCreate);
  if (!opened) return Untouched(opened.status());
  std::unique_ptr<File> base = std::move(*opened);
  BaseHeaderBytes headerRead;
  switch (AcquireBaseLock(host, *base, &headerRead, notice)) {
    case LockOutcome::kAcquired:
      break;
    case LockOutcome::kTimedOut:
      return AppendResult{AppendOutcome::kLocked, 0, {}};
    case LockOutcome::kInterrupted:
      return AppendResult{AppendOutcome::kInterrupted, 0, {}};
    case LockOutcome::kFailed:
      return Untouched(headerRead.failure);
  }
  Result<AppendResult> result = LockedAppend(host, *base, headerRead, part).Run(basePath, text);
  if (created && (!result || result->outcome != AppendOutcome::kAppended) &&
      LengthOr(*base, -1) == 0) {
    (void)host.files.Delete(basePath);
  }
  ReleaseBaseLock(*base);
  return result;
}

}  // namespace quill
