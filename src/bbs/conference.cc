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
  const int64_t length = main.Length();
  if (length < 0) return 0;
  const int32_t records =
      RoundToInt32(static_cast<double>(length - ConferenceInfo::kMainHeaderLength) /
                   static_cast<double>(MainRecordLength(main)));
  return std::clamp(records, 0, kMaxConferenceCount);
}

// Reads the first `length` bytes (at most N) of the record at `offset` into
// `record`; what the file does not hold stays zero.
template <size_t N>
void ReadRecord(File& file, int64_t offset, std::array<uint8_t, N>& record, int64_t length = N) {
  const size_t n = static_cast<size_t>(std::min<int64_t>(length, N));
  if (file.ReadAt(offset, record.data(), n) < 0) record.fill(0);
}

std::string PathField(const uint8_t* field, const BbsConfig& config) {
  std::string_view bytes(reinterpret_cast<const char*>(field), ConferenceInfo::kPathFieldLength);
  return NormalizePath(FieldText(bytes), config.homeDir);
}

}  // namespace

int64_t MainRecordLength(File& main) {
  std::array<uint8_t, ConferenceInfo::kMainHeaderLength> header{};
  if (main.ReadAt(0, header.data(), header.size()) != ConferenceInfo::kMainHeaderLength) {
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
    if (main_ != nullptr && n < count_) {
      ReadRecord(*main_, ConferenceInfo::kMainHeaderLength + recordLength_ * n,
                 conference.mainRecord, recordLength_);
    }
    if (add_ != nullptr) {
      ReadRecord(*add_, int64_t{ConferenceInfo::kAddRecordLength} * n, conference.addRecord);
    }
  }
  conference.messageBasePath =
      PathField(conference.mainRecord.data() + ConferenceInfo::kMessageBaseFieldOffset, config_);
  conference.attachmentDir =
      PathField(conference.addRecord.data() + ConferenceInfo::kAttachmentFieldOffset, config_);
  return conference;
}

ConferenceInfo ReadConference(FileSystem& files, const BbsConfig& config, int32_t n) {
  return ConferenceReader(files, config).Read(n);
}

std::optional<ConferenceFileLayout> ReadConferenceFileLayout(FileSystem& files,
                                                             const BbsConfig& config) {
  Result<std::unique_ptr<File>> main = files.Open(MainFilePath(config), OpenMode::kRead);
  if (!main) return std::nullopt;
  const int64_t length = (*main)->Length();
  if (length < 0) return std::nullopt;
  return ConferenceFileLayout{MainRecordLength(**main),
                              std::max<int64_t>(0, length - ConferenceInfo::kMainHeaderLength)};
}

int32_t CountConferences(FileSystem& files, const BbsConfig& config) {
  Result<std::unique_ptr<File>> main = files.Open(MainFilePath(config), OpenMode::kRead);
  return main ? CountRecords(**main) : 0;
}

std::string ConferenceDisplayName(const ConferenceInfo& conference) {
  std::string name(conference.name().substr(0, 13));
  name += conference.nameContinuation().substr(0, 47);
  return name.substr(0, name.find('\0'));
}

MessageNumberRange ReadMessageRange(FileSystem& files, const ConferenceInfo& conference) {
  MessageNumberRange range;
  Result<std::unique_ptr<File>> base = files.Open(conference.messageBasePath, OpenMode::kRead);
  if (!base) return range;
  std::array<uint8_t, 8> head{};
  int64_t got = (*base)->ReadAt(0, head.data(), head.size());
  if (got >= 4) range.highMessageNumber = DecodeMbfInteger(head.data());
  if (got >= 8) range.lowMessageNumber = DecodeMbfInteger(head.data() + 4);
  return range;
}

}  // namespace quill
