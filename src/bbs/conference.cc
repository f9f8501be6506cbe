#include "bbs/conference.h"

#include "bbs/field_text.h"
#include "msgbase/mbf_single.h"
#include "platform/decimal.h"

namespace quill {
namespace {

std::string MainFilePath(const BbsConfig& config) { return config.conferenceNamesFile + ".@@@"; }
std::string AddFilePath(const BbsConfig& config) { return config.conferenceNamesFile + ".add"; }

int16_t CountFromLength(int64_t length) {
  return RoundToInt16(static_cast<double>(length - ConferenceInfo::kMainHeaderLength) /
                      static_cast<double>(ConferenceInfo::kMainRecordLength));
}

// Reads the record at `offset` into `record`; what the file does not hold
// stays zero.
template <size_t N>
void ReadRecord(File& file, int64_t offset, std::array<uint8_t, N>& record) {
  if (file.ReadAt(offset, record.data(), N) < 0) record.fill(0);
}

std::string PathField(const uint8_t* field, const BbsConfig& config) {
  std::string_view bytes(reinterpret_cast<const char*>(field), ConferenceInfo::kPathFieldLength);
  return NormalizePath(FieldText(bytes), config.homeDir);
}

}  // namespace

std::string_view ConferenceInfo::name() const {
  return {reinterpret_cast<const char*>(mainRecord.data()) + kNameOffset, kNameLength};
}

std::string_view ConferenceInfo::nameContinuation() const {
  return {reinterpret_cast<const char*>(addRecord.data()) + kNameContinuationOffset,
          kNameContinuationLength};
}

ConferenceInfo ReadConference(FileSystem& files, const BbsConfig& config, int32_t n) {
  ConferenceInfo conference;
  conference.number = n;
  if (n >= 0) {
    if (auto main = files.Open(MainFilePath(config), OpenMode::kRead)) {
      if (n < CountFromLength(main->Length())) {
        ReadRecord(
            *main,
            ConferenceInfo::kMainHeaderLength + int64_t{ConferenceInfo::kMainRecordLength} * n,
            conference.mainRecord);
      }
    }
    if (auto add = files.Open(AddFilePath(config), OpenMode::kRead)) {
      ReadRecord(*add, int64_t{ConferenceInfo::kAddRecordLength} * n, conference.addRecord);
    }
  }
  conference.messageBasePath =
      PathField(conference.mainRecord.data() + ConferenceInfo::kMessageBaseFieldOffset, config);
  conference.attachmentDir =
      PathField(conference.addRecord.data() + ConferenceInfo::kAttachmentFieldOffset, config);
  return conference;
}

int16_t CountConferences(FileSystem& files, const BbsConfig& config) {
  auto main = files.Open(MainFilePath(config), OpenMode::kRead);
  if (main == nullptr) return 0;
  int64_t length = main->Length();
  return length < 0 ? 0 : CountFromLength(length);
}

std::string ConferenceDisplayName(const ConferenceInfo& conference) {
  std::string name(conference.name().substr(0, 13));
  name += conference.nameContinuation().substr(0, 47);
  return name.substr(0, name.find('\0'));
}

MessageNumberRange ReadMessageRange(FileSystem& files, const ConferenceInfo& conference) {
  MessageNumberRange range;
  auto base = files.Open(conference.messageBasePath, OpenMode::kRead);
  if (base == nullptr) return range;
  std::array<uint8_t, 8> head{};
  int64_t got = base->ReadAt(0, head.data(), head.size());
  if (got >= 4) range.highMessageNumber = DecodeMbfInteger(head.data());
  if (got >= 8) range.lowMessageNumber = DecodeMbfInteger(head.data() + 4);
  return range;
}

}  // namespace quill
