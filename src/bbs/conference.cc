/*
 * Reads conference definitions from the ".@@@" and ".add" files beside the conference names file.
 * The main file's first two bytes give its record length, which MainRecordLength checks and
 * CountRecords divides into the rest of the file. Each conference's records are read at fixed
 * offsets into zeroed arrays, and the message base and attachment paths are cut from fixed fields
 * and resolved against homeDir. ConferenceReader keeps both files open across reads,
 * ReadConference opens them per call and swallows failures, and the Try forms report failures of
 * files that exist. ReadMessageRange decodes the high and low message numbers from a base's first
 * eight bytes.
 */
#include "bbs/conference.h"

#include <algorithm>

#include "bbs/field_text.h"
#include "msgbase/little_endian.h"
#include "msgbase/mbf_single.h"
#include "platform/decimal.h"

namespace quill {
namespace {

std::string MainFilePath(const BbsConfig& config) { return config.conferenceNamesFile + ".@@@"; }
std::string AddFilePath(const BbsConfig& config) { return config.conferenceNamesFile + ".add"; }

int32_t CountRecords(File& main) {
  const Result<int64_t> length = main.Length();
  if (!length) return 0;
  // The bytes behind the header are divided by the record length and rounded: 2 + 548 + 274 bytes
  // give 1.5, rounded to 2. A file shorter than its header gives a negative quotient, which is
  // clamped to 0.
  const int32_t records =
      RoundToInt32(static_cast<double>(*length - ConferenceInfo::kMainHeaderLength) /
                   static_cast<double>(MainRecordLength(main)));
  return std::clamp(records, 0, kMaxConferenceCount);
}

// Reads the first `length` bytes (at most N) of the record at `offset` into
// `record`; what the file does not hold stays zero. False, the record all
// zero, with the failure, when the read fails.
template <size_t N>
Status ReadRecord(File& file, int64_t offset, std::array<uint8_t, N>& record, int64_t length = N) {
  // The read is capped at the array size, so a 600-byte record keeps only its first 548 bytes and
  // its remainder is never read.
  const size_t n = static_cast<size_t>(std::min<int64_t>(length, N));
  Result<int64_t> got = file.ReadAt(offset, record.data(), n);
  // A failed read clears the whole array, so no partial bytes can make the conference look
  // defined.
  if (!got) record.fill(0);
  return got.status();
}

// The failure of the conference file `path` that exists and could not be
// used: the failure of the call on it, concerning `path`.
Status ConferenceFileFailure(const std::string& path, const Status& failure) {
  return Status(failure).WithMessage("conference file " + path + " cannot be read").WithPath(path);
}

std::string PathField(const uint8_t* field, const BbsConfig& config) {
  // The 32-byte field is taken whole, so it must start at least 32 bytes before its record ends:
  // offset 27 of 548 and offset 54 of 256 both fit.
  std::string_view bytes(reinterpret_cast<const char*>(field), ConferenceInfo::kPathFieldLength);
  return NormalizePath(FieldText(bytes), config.homeDir);
}

}  // namespace

// A header that cannot be read whole gives 548. A word below 59 also gives 548, since such records
// could not hold the name and the base field (27 + 32 = 59 bytes). A word of 600 is used as it
// stands.
int64_t MainRecordLength(File& main) {
  std::array<uint8_t, ConferenceInfo::kMainHeaderLength> header{};
  if (!ReadWhole(main, 0, header.data(), header.size())) {
    return ConferenceInfo::kMainRecordLength;
  }
  const int64_t length = DecodeWord16(header.data());
  return length >= ConferenceInfo::kMainFieldsLength ? length
                                                     : int64_t{ConferenceInfo::kMainRecordLength};
}

std::string_view ConferenceInfo::name() const {
  return {reinterpret_cast<const char*>(mainRecord.data()) + kNameOffset, kNameLength};
}

std::string_view ConferenceInfo::nameContinuation() const {
  return {reinterpret_cast<const char*>(addRecord.data()) + kNameContinuationOffset,
          kNameContinuationLength};
}

// A file that fails to open leaves its pointer null, so Read treats it as missing; without a main
// file count_ stays 0.
ConferenceReader::ConferenceReader(FileSystem& files, const BbsConfig& config) : config_(config) {
  if (Result<std::unique_ptr<File>> main = files.Open(MainFilePath(config), OpenMode::kRead)) {
    main_ = std::move(*main);
    count_ = CountRecords(*main_);
    recordLength_ = MainRecordLength(*main_);
  }
  if (Result<std::unique_ptr<File>> add = files.Open(AddFilePath(config), OpenMode::kRead)) {
    add_ = std::move(*add);
  }
}

ConferenceInfo ConferenceReader::Read(int32_t n) const {
  ConferenceInfo conference;
  conference.number = n;
  if (n >= 0) {
    // Checking against count_ keeps a record past the main file's end from being read. The add
    // file is read for any n of 0 or more, and a record past its end stays zero.
    if (main_ != nullptr && n < count_) {
      (void)ReadRecord(*main_, ConferenceInfo::kMainHeaderLength + recordLength_ * n,
                       conference.mainRecord, recordLength_);
    }
    if (add_ != nullptr) {
      (void)ReadRecord(*add_, int64_t{ConferenceInfo::kAddRecordLength} * n, conference.addRecord);
    }
  }
  // Paths are derived even for an undefined conference: an all-zero field gives empty text, which
  // resolves to homeDir itself.
  conference.messageBasePath =
      PathField(conference.mainRecord.data() + ConferenceInfo::kMessageBaseFieldOffset, config_);
  conference.attachmentDir =
      PathField(conference.addRecord.data() + ConferenceInfo::kAttachmentFieldOffset, config_);
  return conference;
}

// Both files are opened on every call. An open failure other than not-found, or a failed read,
// becomes a failure naming that file, while a missing file reads as zeros.
Result<ConferenceInfo> TryReadConference(FileSystem& files, const BbsConfig& config, int32_t n) {
  ConferenceInfo conference;
  conference.number = n;
  if (n >= 0) {
    const std::string main_path = MainFilePath(config);
    Result<std::unique_ptr<File>> main = files.Open(main_path, OpenMode::kRead);
    if (!main && main.status().kind() != FailureKind::kNotFound) {
      return ConferenceFileFailure(main_path, main.status());
    }
    // Counting here keeps an n past the last record from being read, as ConferenceReader does with
    // count_.
    if (main && n < CountRecords(**main)) {
      const int64_t length = MainRecordLength(**main);
      if (Status read = ReadRecord(**main, ConferenceInfo::kMainHeaderLength + length * n,
                                   conference.mainRecord, length);
          !read.ok()) {
        return ConferenceFileFailure(main_path, read);
      }
    }
    const std::string add_path = AddFilePath(config);
    Result<std::unique_ptr<File>> add = files.Open(add_path, OpenMode::kRead);
    if (!add && add.status().kind() != FailureKind::kNotFound) {
      return ConferenceFileFailure(add_path, add.status());
    }
    if (add) {
      if (Status read = ReadRecord(**add, int64_t{ConferenceInfo::kAddRecordLength} * n,
                                   conference.addRecord);
          !read.ok()) {
        return ConferenceFileFailure(add_path, read);
      }
    }
  }
  conference.messageBasePath =
      PathField(conference.mainRecord.data() + ConferenceInfo::kMessageBaseFieldOffset, config);
  conference.attachmentDir =
      PathField(conference.addRecord.data() + ConferenceInfo::kAttachmentFieldOffset, config);
  return conference;
}

ConferenceInfo ReadConference(FileSystem& files, const BbsConfig& config, int32_t n) {
  Result<ConferenceInfo> conference = TryReadConference(files, config, n);
  if (conference) return std::move(*conference);
  // Any failure gives a fresh zeroed conference whose paths both resolve to homeDir, so no partly
  // read record escapes.
  ConferenceInfo unreadable;
  unreadable.number = n;
  unreadable.messageBasePath =
      PathField(unreadable.mainRecord.data() + ConferenceInfo::kMessageBaseFieldOffset, config);
  unreadable.attachmentDir =
      PathField(unreadable.addRecord.data() + ConferenceInfo::kAttachmentFieldOffset, config);
  return unreadable;
}

std::optional<ConferenceFileLayout> ReadConferenceFileLayout(FileSystem& files,
                                                             const BbsConfig& config) {
  Result<std::unique_ptr<File>> main = files.Open(MainFilePath(config), OpenMode::kRead);
  if (!main) return std::nullopt;
  const Result<int64_t> length = (*main)->Length();
  if (!length) return std::nullopt;
  return ConferenceFileLayout{MainRecordLength(**main),
                              std::max<int64_t>(0, *length - ConferenceInfo::kMainHeaderLength)};
}

int32_t CountConferences(FileSystem& files, const BbsConfig& config) {
  Result<int32_t> count = TryCountConferences(files, config);
  // Every failure, including a conference file that exists but cannot be read, counts 0.
  return count ? *count : 0;
}

Result<int32_t> TryCountConferences(FileSystem& files, const BbsConfig& config) {
  const std::string path = MainFilePath(config);
  Result<std::unique_ptr<File>> main = files.Open(path, OpenMode::kRead);
  if (!main) {
    if (main.status().kind() == FailureKind::kNotFound) return int32_t{0};
    return ConferenceFileFailure(path, main.status());
  }
  // The length is checked here so that a failure to measure is reported instead of becoming
  // CountRecords' silent 0.
  if (Result<int64_t> length = (*main)->Length(); !length) {
    return ConferenceFileFailure(path, length.status());
  }
  return CountRecords(**main);
}

std::string ConferenceDisplayName(const ConferenceInfo& conference) {
  // The first 13 bytes of the 14-byte name and 47 of the 48-byte continuation are joined, then cut
  // at the first 0x00. A zero-padded "SUPPORT" ends the text after 7 characters and hides any
  // continuation; with no 0x00, find gives npos and the whole 60 characters are kept.
  std::string name(conference.name().substr(0, 13));
  name += conference.nameContinuation().substr(0, 47);
  return name.substr(0, name.find('\0'));
}

MessageNumberRange ReadMessageRange(FileSystem& files, const ConferenceInfo& conference) {
  Result<std::unique_ptr<File>> base = files.Open(conference.messageBasePath, OpenMode::kRead);
  // A base that cannot be opened or read gives the range 0 to 0.
  if (!base) return MessageNumberRange();
  Result<MessageNumberRange> range = ReadMessageRange(**base);
  return range ? *range : MessageNumberRange();
}

Result<MessageNumberRange> ReadMessageRange(File& base) {
  MessageNumberRange range;
  std::array<uint8_t, 8> head{};
  const Result<int64_t> got = base.ReadAt(0, head.data(), head.size());
  if (!got) return got.status();
  // The high number is the first four bytes and the low the next four, each an MBF single decoded
  // to an integer; a 6-byte file yields only the high number.
  if (*got >= 4) range.highMessageNumber = DecodeMbfInteger(head.data());
  if (*got >= 8) range.lowMessageNumber = DecodeMbfInteger(head.data() + 4);
  return range;
}

}  // namespace quill
