#include "bbs/users.h"

#include <memory>
#include <vector>

#include "bbs/field_text.h"
#include "msgbase/little_endian.h"
#include "platform/ascii_case.h"
#include "platform/decimal.h"

namespace quill {
namespace {

// Index entries read at a time.
constexpr int64_t kWindowEntries = 2048;

// The user index file that holds `name`, opened for reading, in either case
// of its letter; nullptr when it is missing in both. A failure when one is
// there and cannot be opened, and the other does not open either.
Result<std::unique_ptr<File>> OpenUserIndex(FileSystem& files, const BbsConfig& config,
                                            std::string_view name) {
  std::string file_name = UserIndexFileName(name);
  Status failure;
  for (int tries = 0; tries < 2; ++tries) {
    Result<std::unique_ptr<File>> index =
        files.Open(config.userIndexDir + file_name, OpenMode::kRead);
    if (index) return index;
    if (failure.ok() && index.status().kind() != FailureKind::kNotFound) failure = index.status();
    char& letter = file_name.back();
    letter =
        letter == UpperAsciiLetter(letter) ? LowerAsciiLetter(letter) : UpperAsciiLetter(letter);
  }
  if (!failure.ok()) return failure;
  return std::unique_ptr<File>();
}

// The failure of a user index file that is there and cannot be used.
Status UserIndexFailure(const Status& failure) {
  return Status(failure).WithMessage("user index " + failure.path() + " cannot be read");
}

// FindUser's search, with the failure of an index file that is there and
// cannot be opened or read.
Result<int32_t> LookUpUser(FileSystem& files, const BbsConfig& config, std::string_view name) {
  if (name == "ALL") return kEveryUser;
  if (name == "SYSOP") return int32_t{1};
  Result<std::unique_ptr<File>> opened = OpenUserIndex(files, config, name);
  if (!opened) return UserIndexFailure(opened.status());
  std::unique_ptr<File> index = std::move(*opened);
  if (index == nullptr || name.size() > UserIndexEntry::kIndexNameLength) return int32_t{0};

  // The whole name field as an entry holding exactly `name` has it.
  std::string field(name);
  field.resize(UserIndexEntry::kIndexNameLength, ' ');
  const Result<int64_t> length = index->Length();
  if (!length) return UserIndexFailure(length.status());
  const auto entry_length = static_cast<int64_t>(UserIndexEntry::kEncodedLength);
  const int64_t entry_count = RoundToInt32(static_cast<double>(*length) / entry_length);
  std::vector<char> window(static_cast<size_t>(kWindowEntries * entry_length));

  for (int64_t first = 0; first < entry_count; first += kWindowEntries) {
    const Result<int64_t> got = index->ReadAt(first * entry_length, window.data(), window.size());
    if (!got) return UserIndexFailure(got.status());
    for (int64_t i = 0; i < kWindowEntries && first + i < entry_count; ++i) {
      const auto start = static_cast<size_t>(i * entry_length);
      // An entry cut short by the end of the file holds no whole name field.
      if (static_cast<int64_t>(start) + entry_length > *got) return int32_t{0};
      std::string_view entry_name(&window[start + UserIndexEntry::kIndexNameOffset],
                                  UserIndexEntry::kIndexNameLength);
      if (EqualFoldingAsciiCase(entry_name, field)) {
        return int32_t{DecodeWord16(reinterpret_cast<const uint8_t*>(
            &window[start + UserIndexEntry::kRecordNumberOffset]))};
      }
    }
  }
  return int32_t{0};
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
  const Result<int32_t> record = LookUpUser(files, config, name);
  return record ? *record : 0;
}

Result<bool> HasUserRecord(FileSystem& files, const BbsConfig& config, int32_t r) {
  Result<std::unique_ptr<File>> users = files.Open(config.usersFile, OpenMode::kRead);
  if (!users) return users.status();
  if (r < 1) return false;
  UserRecord record;
  const Result<int64_t> got =
      (*users)->ReadAt(UserRecord::Position(r), record.bytes.data(), record.bytes.size());
  if (!got) return got.status();
  return *got == static_cast<int64_t>(record.bytes.size());
}

Result<UserRef> FindUserRef(FileSystem& files, const BbsConfig& config, std::string_view name) {
  const Result<int32_t> record = LookUpUser(files, config, name);
  if (!record) return record.status();
  if (name == "SYSOP") return UserRef(*record, ReadSysopName(files, config));
  return UserRef(*record, std::string(name));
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
