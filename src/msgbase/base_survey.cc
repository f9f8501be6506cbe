#include "msgbase/base_survey.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "msgbase/block_count.h"
#include "msgbase/index_record.h"
#include "msgbase/mbf_number.h"
#include "msgbase/message_header.h"

namespace quill {
namespace {

constexpr int64_t kBlock = static_cast<int64_t>(kBlockLength);
constexpr int64_t kRecord = static_cast<int64_t>(IndexRecord::kEncodedLength);
// The most bytes an interrupted append leaves behind the last message.
constexpr int64_t kMostLeftoverBytes = static_cast<int64_t>(kMaxMessageLength);

std::string Decimal(int64_t value) { return std::to_string(value); }

// The field's value when it is a whole number from 0 to kMaxExactMbfInteger,
// the values a message number or count can take.
std::optional<int32_t> CountingNumber(const MbfSingle& field) {
  const float value = DecodeMbf(field.data());
  if (!(value >= 0.0f) || value > static_cast<float>(kMaxExactMbfInteger) ||
      value != std::floor(value)) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

std::string Records(int64_t count) {
  return Decimal(count) + (count == 1 ? " record" : " records");
}

// The failure of a read that did not give all it was asked for: its own,
// or, for a read cut short by the end of the file (a file that grew
// shorter), a failed read all the same.
Status ReadFailureOf(const Result<int64_t>& read) {
  return read ? Status::Error("a read ended early", 0, FailureKind::kIo) : read.status();
}

class Surveyor {
 public:
  Surveyor(File& base, File* index) : base_(base), index_(index) {}

  BaseSurvey Run(const MessageBaseHeader& header);

 private:
  BaseSurvey Damaged(const std::string& damage) {
    survey_.sound = false;
    survey_.damage = damage;
    return survey_;
  }
  BaseSurvey ReadFailed(const std::string& what, const Status& failure) {
    survey_.readFailure = failure;
    return Damaged(what);
  }
  // Reads index record `k` (counted from 0); nullopt when it cannot be read
  // whole, with `failure` set when the read itself failed.
  std::optional<IndexRecord> ReadRecord(int64_t k, Status& failure);
  BaseSurvey UnreadableRecord(const Status& failure) {
    return !failure.ok() ? ReadFailed("its index cannot be read", failure)
                         : Damaged("its index ends inside a record");
  }
  // Checks what lies behind the counted messages and index records.
  BaseSurvey Behind();
  // The damage, when a message the index names other than the last reaches
  // past the end of the last one (an overlap, or an earlier message placed
  // behind it): cutting the bytes there would cut that message. Read only
  // when there are bytes to cut.
  std::optional<std::string> CountedMessageBehindTheEnd(Status& failure);

  File& base_;
  File* index_;
  BaseSurvey survey_;
  int32_t lowest_ = 0;
};

std::optional<IndexRecord> Surveyor::ReadRecord(int64_t k, Status& failure) {
  uint8_t bytes[IndexRecord::kEncodedLength];
  const Result<int64_t> read =
      index_ != nullptr ? index_->ReadAt(k * kRecord, bytes, sizeof bytes) : Result<int64_t>(0);
  failure = read.status();
  if (!read || *read != kRecord) return std::nullopt;
  return IndexRecord::DecodeFrom(bytes, sizeof bytes);
}

BaseSurvey Surveyor::Run(const MessageBaseHeader& header) {
  const Result<int64_t> baseLength = base_.Length();
  if (!baseLength) {
    return ReadFailed("the length of the message base cannot be read", baseLength.status());
  }
  const Result<int64_t> indexLength = index_ != nullptr ? index_->Length() : Result<int64_t>(0);
  if (!indexLength)
    return ReadFailed("the length of the index cannot be read", indexLength.status());
  survey_.baseLength = *baseLength;
  survey_.indexLength = *indexLength;
  const std::optional<int32_t> high = CountingNumber(header.highMessageNumber);
  const std::optional<int32_t> low = CountingNumber(header.lowMessageNumber);
  const std::optional<int32_t> count = CountingNumber(header.activeMessageCount);
  if (!high || !low || !count) {
    return Damaged("its header holds a message number or count that is no whole number");
  }
  survey_.highestNumber = *high;
  lowest_ = *low;
  survey_.messagesEnd = kBlock;

  if (*low == 0) {
    if (*high != 0 || *count != 0) {
      return Damaged("its lowest message number is 0, but its highest is " + Decimal(*high) +
                     " and its active count " + Decimal(*count));
    }
    // The first append to a base not yet initialised marks its header block
    // "LOCKED" before it writes anything else: what such an append stopped
    // midway left behind that block (one message at most, and at most the
    // one index record naming it) is leftovers, as behind a last message.
    if (header.HoldsLockedMark() && survey_.indexLength <= kRecord) return Behind();
    // Otherwise only a base that holds nothing yet may be started: numbers
    // of 0 with messages behind them or index records beside them are a
    // header that lost its numbers, and starting afresh would cut those
    // messages away.
    const std::string uninitialised = "it is not initialised (lowest message number 0), but ";
    if (survey_.baseLength > kBlock) {
      return Damaged(uninitialised + "holds " + Decimal(survey_.baseLength - kBlock) +
                     " bytes behind its header block");
    }
    if (survey_.indexLength > 0) {
      return Damaged(uninitialised + "its index holds " + Decimal(survey_.indexLength) + " bytes");
    }
    survey_.sound = true;
    return survey_;
  }

  if (*high < *low - 1) {
    return Damaged("its highest message number, " + Decimal(*high) + ", is below its lowest, " +
                   Decimal(*low));
  }
  if (survey_.baseLength < kBlock) {
    return Damaged("it is " + Decimal(survey_.baseLength) +
                   " bytes long, shorter than its header block");
  }
  const int64_t expected = int64_t{*high} - *low + 1;
  const int64_t records = survey_.indexLength / kRecord;
  const std::string range = expected == 0   ? std::string("the base counts no message")
                            : expected == 1 ? "message " + Decimal(*high) + " needs 1"
                                            : "messages " + Decimal(*low) + " to " +
                                                  Decimal(*high) + " need " + Decimal(expected);
  if (index_ == nullptr && expected > 0) {
    return Damaged("its index is missing, but " + range);
  }
  if (records < expected || survey_.indexLength > (expected + 1) * kRecord) {
    return Damaged("its index holds " + Records(records) + ", but " + range);
  }
  survey_.indexEnd = expected * kRecord;
  if (expected > 0) {
    Status failure;
    const std::optional<IndexRecord> last = ReadRecord(expected - 1, failure);
    if (!last) return UnreadableRecord(failure);
    const int64_t position = std::abs(int64_t{last->headerOffset});
    const std::string named = "the index record of message " + Decimal(*high);
    if (position == 0) return Damaged(named + " names no message");
    if (position % kBlock != 0) {
      return Damaged(named + " names offset " + Decimal(position) +
                     ", not on a 128-byte block boundary");
    }
    if (position + kBlock > survey_.baseLength) {
      return Damaged(named + " names offset " + Decimal(position) +
                     ", beyond the end of the base (" + Decimal(survey_.baseLength) + " bytes)");
    }
    uint8_t block[MessageHeader::kEncodedLength];
    if (Result<int64_t> got = base_.ReadAt(position, block, sizeof block); !got || *got != kBlock) {
      return ReadFailed("the header of message " + Decimal(*high) + " cannot be read",
                        ReadFailureOf(got));
    }
    const MessageHeader message = *MessageHeader::DecodeFrom(block, sizeof block);
    if (message.blockCount == 0) {
      return Damaged("message " + Decimal(*high) + " has a block count of 0");
    }
    survey_.messagesEnd = position + message.blockCount * kBlock;
    if (survey_.messagesEnd > survey_.baseLength) {
      return Damaged("message " + Decimal(*high) + " ends at byte " + Decimal(survey_.messagesEnd) +
                     ", beyond the end of the base (" + Decimal(survey_.baseLength) + " bytes)");
    }
  }
  return Behind();
}

std::optional<std::string> Surveyor::CountedMessageBehindTheEnd(Status& failure) {
  // A message is at most kMostLeftoverBytes long: only one whose header lies
  // less than that before the end can reach past it.
  const int64_t reachFrom = survey_.messagesEnd - kMostLeftoverBytes;
  const int64_t others = survey_.indexEnd / kRecord - 1;  // the records before the last
  constexpr int64_t kRecordsPerRead = 1024;
  std::vector<uint8_t> records(static_cast<size_t>(kRecordsPerRead * kRecord));
  for (int64_t first = 0; first < others; first += kRecordsPerRead) {
    const int64_t count = std::min(kRecordsPerRead, others - first);
    const Result<int64_t> got =
        index_->ReadAt(first * kRecord, records.data(), static_cast<size_t>(count * kRecord));
    if (!got || *got != count * kRecord) {
      failure = ReadFailureOf(got);
      return "its index cannot be read";
    }
    for (int64_t k = 0; k < count; ++k) {
      const IndexRecord record =
          *IndexRecord::DecodeFrom(records.data() + k * kRecord, static_cast<size_t>(kRecord));
      const int64_t position = std::abs(int64_t{record.headerOffset});
      if (position == 0 || position <= reachFrom || position + kBlock > survey_.baseLength) {
        continue;
      }
      uint8_t block[MessageHeader::kEncodedLength];
      const Result<int64_t> read = base_.ReadAt(position, block, sizeof block);
      if (!read || *read != kBlock) {
        failure = ReadFailureOf(read);
        return "a message header cannot be read";
      }
      const int64_t blocks =
          std::max<int64_t>(MessageHeader::DecodeFrom(block, sizeof block)->blockCount, 1);
      if (position + blocks * kBlock > survey_.messagesEnd) {
        return "message " + Decimal(lowest_ + first + k) + " ends at byte " +
               Decimal(position + blocks * kBlock) + ", behind the end of its last message (" +
               Decimal(survey_.messagesEnd) + ")";
      }
    }
  }
  return std::nullopt;
}

BaseSurvey Surveyor::Behind() {
  const int64_t extraBytes = survey_.baseLength - survey_.messagesEnd;
  if (extraBytes > kMostLeftoverBytes) {
    return Damaged(Decimal(extraBytes) + " bytes behind its last message belong to no message");
  }
  if (extraBytes > 0 && survey_.indexEnd > kRecord) {
    Status failure;
    if (std::optional<std::string> damage = CountedMessageBehindTheEnd(failure)) {
      return !failure.ok() ? ReadFailed(*damage, failure) : Damaged(*damage);
    }
  }
  if (survey_.indexLength - survey_.indexEnd == kRecord) {
    Status failure;
    const std::optional<IndexRecord> extra = ReadRecord(survey_.indexEnd / kRecord, failure);
    if (!extra) return UnreadableRecord(failure);
    if (extra->headerOffset != survey_.messagesEnd) {
      return Damaged("its index holds a record behind its last message that names offset " +
                     Decimal(extra->headerOffset) + ", not the end of its messages");
    }
  }
  survey_.sound = true;
  return survey_;
}

}  // namespace

BaseSurvey SurveyMessageBase(File& base, File* index, const MessageBaseHeader& header) {
  return Surveyor(base, index).Run(header);
}

Status CutLeftovers(File& base, File* index, const BaseSurvey& survey) {
  Status cut;
  if (survey.baseLength > survey.messagesEnd) cut = base.Truncate(survey.messagesEnd);
  if (index != nullptr && survey.indexLength > survey.indexEnd) {
    Status indexCut = index->Truncate(survey.indexEnd);
    // The first failure is the one reported.
    if (cut.ok()) cut = std::move(indexCut);
  }
  return cut;
}

}  // namespace quill
