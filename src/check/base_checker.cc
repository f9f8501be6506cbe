#include "check/base_checker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "msgbase/block_count.h"
#include "msgbase/extended_header.h"
#include "msgbase/index_record.h"
#include "msgbase/mbf_number.h"
#include "msgbase/mbf_single.h"
#include "msgbase/message_base_header.h"
#include "msgbase/message_header.h"
#include "platform/file_identity.h"
#include "platform/system_error_text.h"

namespace quill {
namespace {

constexpr int64_t kBlock = static_cast<int64_t>(kBlockLength);
constexpr int64_t kIndexRecordLength = static_cast<int64_t>(IndexRecord::kEncodedLength);
// Index records read at a time.
constexpr int64_t kIndexChunkRecords = 256;

std::string Decimal(int64_t value) { return std::to_string(value); }

// An MbfSingle field's value as text, whatever it holds.
std::string MbfText(const MbfSingle& field) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(DecodeMbf(field.data())));
  return text;
}

// The field's value when it is a whole number from 0 to kMaxExactMbfInteger,
// the values a message number or count can take.
std::optional<int32_t> CountingNumber(const MbfSingle& field) {
  float value = DecodeMbf(field.data());
  if (!(value >= 0.0f) || value > static_cast<float>(kMaxExactMbfInteger) ||
      value != std::floor(value)) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

// "message 7" or "messages 7 to 9".
std::string Messages(int64_t first, int64_t last) {
  if (first == last) return "message " + Decimal(first);
  return "messages " + Decimal(first) + " to " + Decimal(last);
}

// "1 record" or "n records".
std::string Records(int64_t count) {
  return Decimal(count) + (count == 1 ? " record" : " records");
}

std::string HexByte(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

class BaseChecker {
 public:
  BaseChecker(FileSystem& files, std::string_view path,
              const std::function<void(const std::string&)>& report, char separator)
      : files_(files), path_(path), report_(report), separator_(separator) {}

  BaseCheckResult Run() {
    CheckFiles();
    return result_;
  }

 private:
  void Problem(const std::string& text) {
    ++result_.problems;
    report_(text);
  }

  // A problem of one message.
  void MessageProblem(int64_t number, const std::string& text) {
    messages_sound_ = false;
    Problem("message " + Decimal(number) + ": " + text);
  }

  // Opens the two files, checks the base header and walks the index.
  void CheckFiles() {
    // A FIFO would hold the open until a writer comes, and a device keeps
    // nothing: neither is a message base or index, and neither is opened.
    for (const auto& [file, what] :
         {std::pair{path_, "the message base"}, std::pair{path_ + ".idx", "the index"}}) {
      if (std::optional<std::string> kind = IrregularFileKind(files_, file)) {
        return Problem(std::string(what) + " is " + *kind + ", not a regular file");
      }
    }
    Result<std::unique_ptr<File>> opened_base = files_.Open(path_, OpenMode::kRead);
    const bool base_missing = !opened_base && opened_base.status().kind() == FileError::kNotFound;
    if (!opened_base && !base_missing) {
      return Problem("the message base cannot be opened (" + SystemErrorText(opened_base.status()) +
                     ")");
    }
    std::unique_ptr<File> base = opened_base ? std::move(*opened_base) : nullptr;
    Result<std::unique_ptr<File>> opened_index = files_.Open(path_ + ".idx", OpenMode::kRead);
    if (!opened_index && opened_index.status().kind() != FileError::kNotFound) {
      return Problem("the index cannot be opened (" + SystemErrorText(opened_index.status()) + ")");
    }
    std::unique_ptr<File> index = opened_index ? std::move(*opened_index) : nullptr;
    index_length_ = index != nullptr ? index->Length() : 0;
    if (index_length_ < 0) return Problem("the length of the index cannot be read");
    base_length_ = base != nullptr ? base->Length() : 0;
    if (base_length_ < 0) return Problem("the length of the message base cannot be read");
    if (base_length_ == 0) {
      // No base yet, or an empty one: a conference without messages.
      if (index_length_ > 0) {
        Problem(std::string(base_missing ? "the message base is missing"
                                         : "the message base is empty") +
                ", but its index holds " + Decimal(index_length_) + " bytes");
      }
      return;
    }
    base_ = base.get();
    if (base_length_ < kBlock) {
      return Problem("the message base is " + Decimal(base_length_) +
                     " bytes, shorter than its 128-byte header");
    }
    if (base_length_ % kBlock != 0) {
      Problem("the message base is " + Decimal(base_length_) +
              " bytes, not a whole number of 128-byte blocks");
    }
    uint8_t block[MessageBaseHeader::kEncodedLength];
    if (base->ReadAt(0, block, sizeof block) != static_cast<int64_t>(sizeof block)) {
      return Problem("the message base header cannot be read");
    }
    const MessageBaseHeader header = *MessageBaseHeader::DecodeFrom(block, sizeof block);
    const std::optional<NumberRange> range = CheckBaseHeader(header);
    if (!range) return;
    if (index == nullptr) {
      if (range->messages() > 0) Problem("the index is missing (" + range->text() + ")");
      return;
    }
    CheckIndex(*index, *range);
  }

  // The base's number range, its lowest to its highest message number.
  struct NumberRange {
    int32_t low = 0;
    int32_t high = 0;
    std::optional<int32_t> activeCount;  // nullopt when the field holds no count
    int64_t messages() const { return int64_t{high} - low + 1; }
    std::string text() const { return Messages(low, high); }
  };

  // Checks the lock field and the numbers of the base header. The range when
  // the base holds messages that can be checked against the index.
  std::optional<NumberRange> CheckBaseHeader(const MessageBaseHeader& header) {
    if (header.HoldsLockedMark()) {
      Problem(
          "the lock field holds \"LOCKED\": a writer is appending now, or stopped while appending");
    }
    const std::optional<int32_t> high = CountingNumber(header.highMessageNumber);
    const std::optional<int32_t> low = CountingNumber(header.lowMessageNumber);
    const std::optional<int32_t> count = CountingNumber(header.activeMessageCount);
    if (!high) {
      Problem("the highest message number, " + MbfText(header.highMessageNumber) +
              ", is no message number");
    }
    if (!low) {
      Problem("the lowest message number, " + MbfText(header.lowMessageNumber) +
              ", is no message number");
    }
    if (!count) {
      Problem("the active message count, " + MbfText(header.activeMessageCount) + ", is no count");
    }
    if (!high || !low) return std::nullopt;
    if (*low == 0) {
      // Not initialised: the next message written starts the base afresh.
      const std::string uninitialised = "the base is not initialised (lowest message number 0), ";
      if (*high != 0 || count.value_or(0) != 0) {
        Problem(uninitialised + "but its highest number is " + Decimal(*high) +
                " and its active count " + MbfText(header.activeMessageCount));
      }
      if (base_length_ > kBlock) {
        Problem(uninitialised + "but holds " + Decimal(base_length_ - kBlock) +
                " bytes behind its header");
      }
      if (index_length_ > 0) {
        Problem(uninitialised + "but its index holds " + Decimal(index_length_) + " bytes");
      }
      return std::nullopt;
    }
    if (*high < *low - 1) {
      Problem("the highest message number, " + Decimal(*high) + ", is below the lowest, " +
              Decimal(*low));
      return std::nullopt;
    }
    return NumberRange{*low, *high, count};
  }

  // Checks the index's length against the range, every record against its
  // message, and what the walk leaves over.
  void CheckIndex(File& index, const NumberRange& range) {
    const int64_t records = index_length_ / kIndexRecordLength;
    const int64_t expected = range.messages();
    if (index_length_ % kIndexRecordLength != 0) {
      Problem("the index is " + Decimal(index_length_) +
              " bytes, not a whole number of 64-byte records");
    }
    const std::string need = range.text() + (expected == 1 ? " needs" : " need");
    // The BBS numbers index records with 16 bits: it cannot reach the
    // messages beyond the limit, and no message can be added.
    const std::string limit = ", more than the " + Decimal(kMaxIndexRecords) + " an index can hold";
    if (records > kMaxIndexRecords) {
      Problem("the index holds " + Records(records) + limit);
    } else if (expected > kMaxIndexRecords) {
      Problem(need + " " + Decimal(expected) + " index records" + limit);
    }
    if (records < expected) {
      Problem("the index holds " + Records(records) + ", " + Decimal(expected - records) +
              " fewer than " + need + ": " + Messages(range.low + records, range.high) +
              (expected - records == 1 ? " has none" : " have none"));
    } else if (records > expected) {
      Problem("the index holds " + Records(records) + ", " + Decimal(records - expected) +
              " more than " + need);
    }
    if (!WalkIndex(index, range.low, std::min(records, expected))) return;
    // With records missing, what follows is a consequence of that.
    if (records < expected) return;
    if (next_message_ && *next_message_ < base_length_ / kBlock * kBlock) {
      Problem("bytes " + Decimal(*next_message_) + " to " + Decimal(base_length_) +
              " at the end of the base belong to no message");
    }
    if (range.activeCount && messages_sound_ && *range.activeCount != result_.activeMessages) {
      Problem("the active message count is " + Decimal(*range.activeCount) + ", but " +
              Decimal(result_.activeMessages) + " messages are active");
    }
  }

  // Checks index records 1 to `records`, reading them a chunk at a time.
  // False when the index cannot be read.
  bool WalkIndex(File& index, int32_t low, int64_t records) {
    std::vector<uint8_t> chunk(static_cast<size_t>(kIndexChunkRecords * kIndexRecordLength));
    for (int64_t first = 0; first < records; first += kIndexChunkRecords) {
      const int64_t in_chunk = std::min(kIndexChunkRecords, records - first);
      const int64_t bytes = in_chunk * kIndexRecordLength;
      if (index.ReadAt(first * kIndexRecordLength, chunk.data(), static_cast<size_t>(bytes)) !=
          bytes) {
        Problem("the index cannot be read");
        return false;
      }
      for (int64_t i = 0; i < in_chunk; ++i) {
        const IndexRecord record = *IndexRecord::DecodeFrom(chunk.data() + i * kIndexRecordLength,
                                                            IndexRecord::kEncodedLength);
        CheckMessage(first + i + 1, low + first + i, record);
      }
    }
    return true;
  }

  // Checks index record `k` against the message it names, message `number`.
  void CheckMessage(int64_t k, int64_t number, const IndexRecord& record) {
    if (record.messageNumber != number) {
      messages_sound_ = false;
      Problem("index record " + Decimal(k) + " holds message number " +
              Decimal(record.messageNumber) + ", but stands for message " + Decimal(number));
    }
    // Where this message ends; nullopt when that is not known.
    std::optional<int64_t> end;
    const bool killed = record.headerOffset < 0;
    const int64_t position = killed ? -int64_t{record.headerOffset} : int64_t{record.headerOffset};
    if (record.headerOffset == 0) {
      MessageProblem(number, "the index record names no message (header offset 0)");
    } else if (position % kBlock != 0) {
      MessageProblem(number,
                     "header offset " + Decimal(position) + " is not on a 128-byte block boundary");
    } else if (position + kBlock > base_length_) {
      MessageProblem(number, "header offset " + Decimal(position) +
                                 " lies beyond the end of the base (" + Decimal(base_length_) +
                                 " bytes)");
    } else {
      end = CheckHeader(number, position, killed);
    }
    if (end && next_message_ && position < *next_message_) {
      MessageProblem(number, "its header at " + Decimal(position) +
                                 " lies inside the message before it, which ends at " +
                                 Decimal(*next_message_));
    } else if (end && next_message_ && position > *next_message_) {
      MessageProblem(number, "bytes " + Decimal(*next_message_) + " to " + Decimal(position) +
                                 " before it belong to no message");
    }
    next_message_ = end;
  }

  // Checks the header of message `number` at `position` (inside the base)
  // and the extended headers of its text. The end of the message when its
  // block count is usable.
  std::optional<int64_t> CheckHeader(int64_t number, int64_t position, bool killed) {
    uint8_t block[MessageHeader::kEncodedLength];
    if (base_->ReadAt(position, block, sizeof block) != static_cast<int64_t>(sizeof block)) {
      MessageProblem(number, "its header cannot be read");
      return std::nullopt;
    }
    const MessageHeader header = *MessageHeader::DecodeFrom(block, sizeof block);
    if (DecodeMbf(header.messageNumber.data()) != static_cast<float>(number)) {
      MessageProblem(number, "the header at " + Decimal(position) + " holds message number " +
                                 MbfText(header.messageNumber));
    }
    if (header.activeFlag == kActiveFlag && killed) {
      MessageProblem(number,
                     "the index marks it killed (negative offset), but its header is active");
    } else if (header.activeFlag == kKilledFlag && !killed) {
      MessageProblem(number, "its header marks it killed, but its index offset is positive");
    } else if (header.activeFlag != kActiveFlag && header.activeFlag != kKilledFlag) {
      MessageProblem(number, "active flag " + HexByte(header.activeFlag) +
                                 " is neither active (0xE1) nor killed (0xE2)");
    } else if (killed) {
      ++result_.killedMessages;
    } else {
      ++result_.activeMessages;
    }
    if (header.blockCount == 0) {
      MessageProblem(number, "block count 0");
      return std::nullopt;
    }
    const int64_t end = position + header.blockCount * kBlock;
    if (end > base_length_) {
      MessageProblem(number, "its " + Decimal(header.blockCount) +
                                 " blocks run past the end of the base (" + Decimal(base_length_) +
                                 " bytes)");
      return std::nullopt;
    }
    if (!ReadText(position + kBlock, end - position - kBlock)) {
      MessageProblem(number, "its text cannot be read");
    } else if (!ExtendedHeadersFit()) {
      MessageProblem(number, "an extended header runs past the end of the message");
    } else {
      CheckLineSeparators(number);
    }
    return end;
  }

  // The text read last, after its extended headers and without the blanks
  // that pad its last block, holds the board's separator, or at least not
  // only the other board's.
  void CheckLineSeparators(int64_t number) {
    size_t start = 0;
    while (StartsExtendedHeader(text_.data(), text_.size(), start)) {
      start += ExtendedHeader::kEncodedLength;
    }
    size_t end = text_.size();
    while (end > start && text_[end - 1] == ' ') --end;
    const auto other = static_cast<uint8_t>(
        separator_ == static_cast<char>(kLineSeparator) ? kForeignLineSeparator : kLineSeparator);
    const auto* first = text_.data() + start;
    const auto* last = text_.data() + end;
    if (std::find(first, last, static_cast<uint8_t>(separator_)) != last ||
        std::find(first, last, other) == last) {
      return;
    }
    MessageProblem(number, "its lines end with " + HexByte(other) +
                               ", but this board ends message lines with " +
                               HexByte(static_cast<uint8_t>(separator_)) +
                               " (PCBOARD.DAT line 208)");
  }

  // Reads the `length` bytes of a message's text at `text_offset`.
  bool ReadText(int64_t text_offset, int64_t length) {
    text_.resize(static_cast<size_t>(length));
    return base_->ReadAt(text_offset, text_.data(), text_.size()) == length;
  }

  // True when the extended headers at the start of the text read last all end
  // inside it.
  bool ExtendedHeadersFit() const {
    size_t position = 0;
    while (StartsExtendedHeader(text_.data(), text_.size(), position)) {
      position += ExtendedHeader::kEncodedLength;
      if (position > text_.size()) return false;
    }
    return true;
  }

  FileSystem& files_;
  const std::string path_;
  const std::function<void(const std::string&)>& report_;
  const char separator_;
  BaseCheckResult result_;
  File* base_ = nullptr;
  int64_t base_length_ = 0;
  int64_t index_length_ = 0;
  // Where the next message should start: messages follow one another from
  // block 1 on. Unknown after a message whose end is not known.
  std::optional<int64_t> next_message_ = kBlock;
  // False once a problem of a single message was found: the active count is
  // then not compared, as it would only repeat that problem.
  bool messages_sound_ = true;
  std::vector<uint8_t> text_;  // one message's text, at most 254 blocks
};

}  // namespace

BaseCheckResult CheckMessageBase(FileSystem& files, std::string_view messageBasePath,
                                 const std::function<void(const std::string&)>& report,
                                 char separator) {
  return BaseChecker(files, messageBasePath, report, separator).Run();
}

}  // namespace quill
