#include "bbs/users.h"

#include <memory>
#include <vector>

#include "bbs/field_text.h"
#include "msgbase/little_endian.h"
#include "platform/ascii_case.h"
#include "platform/decimal.h"
#include "platform/file_probes.h"

namespace quill {
namespace {

// Index entries read at a time.
constexpr int64_t kWindowEntries = 2048;

std::unique_ptr<File> OpenUserIndex(FileSystem& files, const BbsConfig& config,
                                    std::string_view name) {
  std::string file_name = UserIndexFileName(name);
  for (int tries = 0; tries < 2; ++tries) {
    if (Result<std::unique_ptr<File>> index =
            files.Open(config.userIndexDir + file_name, OpenMode::kRead)) {
      return std::move(*index);
    }
    char& letter = file_name.back();
    letter =
        letter == UpperAsciiLetter(letter) ? LowerAsciiLetter(letter) : UpperAsciiLetter(letter);
  }
  return nullptr;
}

}  // namespace

uint32_t UserRecord::usersInfoRecord() const {
  return static_cast<uint32_t>(DecodeInt32(&bytes[kUsersInfoRecordOffset]));
}

std::optional<UserRecord> ReadUserRecord(File& users, int32_t r) {
  if (r < 1) return std::nullopt;
  UserRecord record;
  if (!ReadWhole(users, UserRecord::Position(r), record.bytes.data(), record.bytes.size())) {
    return std::nullopt;
  }
  return record;
}

std::string UserIndexFileName(std::string_view name) {
  unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name.front());
  char letter = 'a';
  if (first >= 'Z') {
    letter = 'z';
  } else if (first > 'A') {
    letter = static_cast<char>(first);
  }
  return std::string("pcbndx.") + letter;
}

int32_t FindUser(FileSystem& files, const BbsConfig& config, std::string_view name) {
  if (name == "ALL") return kEveryUser;
  if (name == "SYSOP") return 1;
  if (name.size() > UserIndexEntry::kIndexNameLength) return 0;
  auto index = OpenUserIndex(files, config, name);
  if (index == nullptr) return 0;

  // The whole name field as an entry holding exactly `name` has it.
  std::string field(name);
  field.resize(UserIndexEntry::kIndexNameLength, ' ');
  const int64_t length = LengthOr(*index, 0);
  const auto entry_length = static_cast<int64_t>(UserIndexEntry::kEncodedLength);
  const int64_t entry_count = RoundToInt32(static_cast<double>(length) / entry_length);
  std::vector<char> window(static_cast<size_t>(kWindowEntries * entry_length));

  for (int64_t first = 0; first < entry_count; first += kWindowEntries) {
    // A read that fails holds no entry.
    const Result<int64_t> read = index->ReadAt(first * entry_length, window.data(), window.size());
    const int64_t got = read ? *read : 0;
    for (int64_t i = 0; i < kWindowEntries && first + i < entry_count; ++i) {
      const auto start = static_cast<size_t>(i * entry_length);
      // An entry cut short by the end of the file holds no whole name field.
      if (static_cast<int64_t>(start) + entry_length > got) return 0;
      std::string_view entry_name(&window[start + UserIndexEntry::kIndexNameOffset],
                                  UserIndexEntry::kIndexNameLength);
      if (EqualFoldingAsciiCase(entry_name, field)) {
        return DecodeWord16(
            reinterpret_cast<const uint8_t*>(&window[start + UserIndexEntry::kRecordNumberOffset]));
      }
    }
  }
  return 0;
}

UserRecordState CheckUserRecord(FileSystem& files, const BbsConfig& config, int32_t r) {
  Result<std::unique_ptr<File>> users = files.Open(config.usersFile, OpenMode::kRead);
  if (!users) return UserRecordState::kFileUnreadable;
  return ReadUserRecord(**users, r) ? UserRecordState::kReadable : UserRecordState::kMissing;
}

Status UserIndexProblem(FileSystem& files, const BbsConfig& config, std::string_view name) {
  if (name == "ALL" || name == "SYSOP") return Status();
  std::string file_name = UserIndexFileName(name);
  for (int tries = 0; tries < 2; ++tries) {
    const std::string path = config.userIndexDir + file_name;
    if (const Status problem = ReadProblem(files, path); !problem.ok()) {
      return Status::Error(path, problem.systemError(), problem.kind());
    }
    char& letter = file_name.back();
    letter =
        letter == UpperAsciiLetter(letter) ? LowerAsciiLetter(letter) : UpperAsciiLetter(letter);
  }
  return Status();
}

UserRef FindUserRef(FileSystem& files, const BbsConfig& config, std::string_view name) {
  const int32_t record = FindUser(files, config, name);
  if (name == "SYSOP") return UserRef(record, ReadSysopName(files, config));
  return UserRef(record, std::string(name));
}

bool HoldsUser(const UserRecord& record, std::string_view name) {
  if (name.empty()) return true;
  std::string_view field(
      reinterpret_cast<const char*>(record.bytes.data()) + UserRecord::kUserNameOffset,
      UserRecord::kUserNameLength);
  return EqualFoldingAsciiCase(FieldText(field), name);
}

std::string ReadSysopName(FileSystem& files, const BbsConfig& config) {
  Result<std::unique_ptr<File>> users = files.Open(config.usersFile, OpenMode::kRead);
  if (!users) return "";
  std::optional<UserRecord> sysop = ReadUserRecord(**users, 1);
  if (!sysop) return "";
  std::string_view field(
      reinterpret_cast<const char*>(sysop->bytes.data()) + UserRecord::kUserNameOffset,
      UserRecord::kUserNameLength);
  return UpperAscii(FieldText(field));
}

}  // namespace quill
