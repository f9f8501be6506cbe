#include "bbs/reading_state.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "bbs/users.h"
#include "msgbase/flag_bits.h"
#include "msgbase/little_endian.h"
#include "msgbase/mbf_single.h"
#include "platform/range_lock_wait.h"

namespace quill {
namespace {

// Conferences whose flags (sets 3 to 5) and pointers live in the users file.
constexpr int32_t kUsersFileConferences = 40;

// Fields of the users information file's 16-byte header.
constexpr int64_t kInfoHeaderLength = 16;
constexpr size_t kConferenceCountOffset = 2;
constexpr size_t kAreaSizeOffset = 6;
constexpr size_t kUserFixedSizeOffset = 4;
constexpr size_t kExtraEntryCountOffset = 10;
constexpr size_t kUserRecordSizeOffset = 12;
constexpr int64_t kExtraEntryLength = 34;

// Where the parts of a user's conference area lie, for n = FlagSetWidth.
struct AreaLayout {
  explicit AreaLayout(int32_t conferenceCount) : n(FlagSetWidth(conferenceCount)) {}

  int64_t Set3(int32_t c) const { return 2 * n + (c / 8 - 5); }
  int64_t Set4(int32_t c) const { return 3 * n - 5 + (c / 8 - 5); }
  int64_t Set5(int32_t c) const { return 4 * n - 10 + (c / 8 - 5); }
  int64_t Set5Start() const { return 4 * n - 10; }
  int64_t Pointer(int32_t c) const { return 5 * n - 15 + 4 * int64_t{c - kUsersFileConferences}; }
  // Conferences 0 to 8n - 1 have bits in the flag sets.
  bool Holds(int32_t c) const { return c >= 0 && c < 8 * int64_t{n}; }

  int32_t n;
};

// The users information file's header: where user records lie and which
// conference count their areas are laid out for.
struct InfoHeader {
  int64_t fixedSize = 0;
  int64_t extraEntries = 0;
  int64_t recordSize = 0;
  int32_t conferenceCount = 0;  // 0: not given (older tools)
  int64_t areaSize = 0;         // 0: not given

  // The conference count the areas are laid out for.
  int32_t LayoutCount(int32_t cnamesCount) const {
    return conferenceCount != 0 ? conferenceCount : cnamesCount;
  }
  // False when the header gives an area size other than its count needs.
  bool AreaSizeAgrees(int32_t cnamesCount) const {
    if (conferenceCount == 0 && areaSize == 0) return true;
    return areaSize == ConferenceAreaSize(LayoutCount(cnamesCount));
  }
  int64_t RecordStart(uint32_t infoRecord) const {
    return kInfoHeaderLength + kExtraEntryLength * extraEntries +
           recordSize * (int64_t{infoRecord} - 1);
  }
};

std::optional<InfoHeader> ReadInfoHeader(File& info) {
  std::array<uint8_t, kInfoHeaderLength> bytes;
  if (info.ReadAt(0, bytes.data(), bytes.size()) != kInfoHeaderLength) return std::nullopt;
  InfoHeader header;
  header.conferenceCount = DecodeWord16(&bytes[kConferenceCountOffset]);
  header.areaSize = static_cast<uint32_t>(DecodeInt32(&bytes[kAreaSizeOffset]));
  header.fixedSize = DecodeWord16(&bytes[kUserFixedSizeOffset]);
  header.extraEntries = DecodeWord16(&bytes[kExtraEntryCountOffset]);
  header.recordSize = DecodeInt32(&bytes[kUserRecordSizeOffset]);
  return header;
}

// The users information file opened with its header read.
struct InfoFile {
  std::unique_ptr<File> file;
  InfoHeader header;
};

std::optional<InfoFile> OpenInfoFile(FileSystem& files, const BbsConfig& config, OpenMode mode) {
  Result<std::unique_ptr<File>> file = files.Open(config.usersInfoFile, mode);
  if (!file) return std::nullopt;
  std::optional<InfoHeader> header = ReadInfoHeader(**file);
  if (!header) return std::nullopt;
  return InfoFile{std::move(*file), *header};
}

// The byte position in the users information file of `width` bytes at
// `areaOffset` of the conference area of user record `infoRecord`; nullopt
// when these bytes do not lie within that user's record and within the file.
std::optional<int64_t> LocateAreaBytes(InfoFile& info, uint32_t infoRecord, int64_t areaOffset,
                                       int64_t width) {
  const InfoHeader& header = info.header;
  if (infoRecord < 1 || areaOffset < 0) return std::nullopt;
  if (header.fixedSize + areaOffset + width > header.recordSize) return std::nullopt;
  const int64_t position = header.RecordStart(infoRecord) + header.fixedSize + areaOffset;
  const int64_t length = info.file->Length();
  if (length < 0 || position + width > length) return std::nullopt;
  return position;
}

// Reads `width` bytes of the user's conference area into `out`; false when
// they cannot be reached.
bool ReadAreaBytes(InfoFile& info, uint32_t infoRecord, int64_t areaOffset, void* out,
                   size_t width) {
  auto position = LocateAreaBytes(info, infoRecord, areaOffset, static_cast<int64_t>(width));
  return position && info.file->ReadAt(*position, out, width) == static_cast<int64_t>(width);
}

uint8_t ReadAreaByte(std::optional<InfoFile>& info, uint32_t infoRecord, int64_t areaOffset) {
  uint8_t byte = 0;
  if (info) ReadAreaBytes(*info, infoRecord, areaOffset, &byte, 1);
  return byte;
}

bool BitOf(uint8_t byte, int32_t c) { return ((byte >> (c % 8)) & 1u) != 0; }

// Record r of the users file, read within one open of the file.
std::optional<UserRecord> ReadUser(FileSystem& files, const BbsConfig& config, int32_t r) {
  if (r < 1) return std::nullopt;
  Result<std::unique_ptr<File>> users = files.Open(config.usersFile, OpenMode::kRead);
  if (!users) return std::nullopt;
  return ReadUserRecord(**users, r);
}

// The value was not written, for the reason `problem`.
Status NotWritten(std::string problem) { return Status::Error(std::move(problem)); }

// Why the open of `path` in `mode` failed with `failure`, for the error log.
std::string CannotOpen(const Status& failure, const std::string& what, const std::string& path,
                       OpenMode mode) {
  if (failure.kind() == FileError::kNotFound) return what + " " + path + " is missing";
  return what + " " + path +
         (mode == OpenMode::kRead ? " cannot be opened" : " cannot be opened for writing");
}

// Under a lock on the bytes [recordStart, recordStart + recordLength) of
// `file`, the record of one user, reads the `width` bytes at `position`, lets
// `change` alter them, and writes them back when they changed.
Status UpdateUnderRecordLock(Host& host, File& file, const std::string& recordName,
                             int64_t recordStart, int64_t recordLength, int64_t position,
                             size_t width, const std::function<void(uint8_t* bytes)>& change) {
  switch (WaitForRangeLock(host, file, recordStart, recordLength, kUserLockWaitLimitMs)) {
    case RangeLockOutcome::kAcquired:
      break;
    case RangeLockOutcome::kTimedOut:
      return NotWritten(recordName + " stayed locked by another program for " +
                        std::to_string(kUserLockWaitLimitMs / 1000) + " seconds");
    case RangeLockOutcome::kInterrupted:
      return Status::Error(FailureKind::kInterrupted,
                           "the run was ended while waiting for the lock on " + recordName);
  }
  std::array<uint8_t, 4> before{};
  std::array<uint8_t, 4> after{};
  bool written = file.ReadAt(position, before.data(), width) == static_cast<int64_t>(width);
  if (written) {
    after = before;
    change(after.data());
    if (after != before) written = file.WriteAt(position, after.data(), width);
  }
  file.UnlockRange(recordStart, recordLength);
  if (!written) return NotWritten(recordName + " could not be written");
  return Status();
}

// Writes `width` bytes at `offset` of record r of the users file; see
// UpdateUnderRecordLock.
Status UpdateUsersFileBytes(Host& host, const BbsConfig& config, int32_t r, int64_t offset,
                            size_t width, const std::function<void(uint8_t* bytes)>& change) {
  Result<std::unique_ptr<File>> opened = host.files.Open(config.usersFile, OpenMode::kReadWrite);
  if (!opened) {
    return NotWritten(
        CannotOpen(opened.status(), "users file", config.usersFile, OpenMode::kReadWrite));
  }
  std::unique_ptr<File> users = std::move(*opened);
  if (!ReadUserRecord(*users, r)) {
    return NotWritten("users file " + config.usersFile + " holds no record " + std::to_string(r));
  }
  return UpdateUnderRecordLock(host, *users,
                               "users file " + config.usersFile + " record " + std::to_string(r),
                               UserRecord::Position(r), UserRecord::kEncodedLength,
                               UserRecord::Position(r) + offset, width, change);
}

// Sets `bits` in the flags byte of user r's record in the users file, writing
// only that byte. Called once the value it tells of is written: a node that
// sees the changed bit then reads the new value.
Status SetUserFlags(Host& host, const BbsConfig& config, int32_t r, uint8_t bits) {
  return UpdateUsersFileBytes(host, config, r, UserRecord::kFlagsOffset, 1,
                              [bits](uint8_t* flags) { *flags = *flags | bits; });
}

// Writes into the conference area of the users information file record of
// users-file record r, for conference c: `width` bytes at areaOffsetOf(the
// area's layout); see UpdateUnderRecordLock.
Status UpdateAreaBytes(Host& host, const BbsConfig& config, int32_t r, int32_t conferenceCount,
                       int32_t c, const std::function<int64_t(const AreaLayout&)>& areaOffsetOf,
                       size_t width, const std::function<void(uint8_t* bytes)>& change) {
  if (r < 1) return Status();
  FileSystem& files = host.files;
  Result<std::unique_ptr<File>> users = files.Open(config.usersFile, OpenMode::kRead);
  if (!users) {
    return NotWritten(CannotOpen(users.status(), "users file", config.usersFile, OpenMode::kRead));
  }
  std::optional<UserRecord> user = ReadUserRecord(**users, r);
  users->reset();
  if (!user) {
    return NotWritten("users file " + config.usersFile + " holds no record " + std::to_string(r));
  }
  const uint32_t infoRecord = user->usersInfoRecord();
  const std::string infoName = "users information file " + config.usersInfoFile;

  Result<std::unique_ptr<File>> opened = files.Open(config.usersInfoFile, OpenMode::kReadWrite);
  if (!opened) {
    return NotWritten(CannotOpen(opened.status(), "users information file", config.usersInfoFile,
                                 OpenMode::kReadWrite));
  }
  std::unique_ptr<File> info = std::move(*opened);
  std::optional<InfoHeader> header = ReadInfoHeader(*info);
  if (!header) return NotWritten(infoName + " has no header");
  if (!header->AreaSizeAgrees(conferenceCount)) {
    const int32_t count = header->LayoutCount(conferenceCount);
    return NotWritten(infoName + " gives " + std::to_string(header->areaSize) +
                      " bytes of conference area where " + std::to_string(count) +
                      " conferences take " + std::to_string(ConferenceAreaSize(count)) +
                      "; no user record of it is written");
  }
  const AreaLayout area(header->LayoutCount(conferenceCount));
  if (!area.Holds(c)) {
    return NotWritten(infoName + " has no place for conference " + std::to_string(c));
  }
  InfoFile located{std::move(info), *header};
  auto position =
      LocateAreaBytes(located, infoRecord, areaOffsetOf(area), static_cast<int64_t>(width));
  if (!position) {
    return NotWritten(infoName + " holds no record " + std::to_string(infoRecord) +
                      " for users-file record " + std::to_string(r));
  }
  return UpdateUnderRecordLock(
      host, *located.file, infoName + " record " + std::to_string(infoRecord),
      header->RecordStart(infoRecord), header->recordSize, *position, width, change);
}

}  // namespace

int32_t FlagSetWidth(int32_t conferenceCount) {
  return std::max<int32_t>(5, (conferenceCount + 7) / 8);
}

int64_t ConferenceAreaSize(int32_t conferenceCount) {
  const int64_t n = FlagSetWidth(conferenceCount);
  return 2 * n + 3 * (n - 5) + 4 * std::max<int64_t>(0, conferenceCount - kUsersFileConferences);
}

int32_t ReadLastRead(FileSystem& files, const BbsConfig& config, int32_t r, int32_t conferenceCount,
                     int32_t c) {
  if (c < 0) return 0;
  std::optional<UserRecord> user = ReadUser(files, config, r);
  if (!user) return 0;
  if (c < kUsersFileConferences) {
    return DecodeMbfInteger(&user->bytes[UserRecord::kLastReadLowOffset + 4 * c]);
  }
  std::optional<InfoFile> info = OpenInfoFile(files, config, OpenMode::kRead);
  if (!info) return 0;
  const AreaLayout area(info->header.LayoutCount(conferenceCount));
  std::array<uint8_t, 4> pointer{};
  if (!area.Holds(c) ||
      !ReadAreaBytes(*info, user->usersInfoRecord(), area.Pointer(c), pointer.data(), 4)) {
    return 0;
  }
  return DecodeInt32(pointer.data());
}

Status WriteLastRead(Host& host, const BbsConfig& config, int32_t r, int32_t conferenceCount,
                     int32_t c, int32_t value) {
  if (r < 1) return Status();
  if (c < 0) return NotWritten("conference " + std::to_string(c) + " does not exist");
  std::array<uint8_t, 4> pointer;
  if (c < kUsersFileConferences) {
    std::optional<MbfSingle> encoded = EncodeMbfInteger(value);
    if (!encoded) return NotWritten("the pointer " + std::to_string(value) + " has no stored form");
    std::copy(encoded->begin(), encoded->end(), pointer.begin());
  } else {
    EncodeInt32(value, pointer.data());
  }
  bool moved = false;
  auto store = [&pointer, &moved](uint8_t* bytes) {
    moved = !std::equal(pointer.begin(), pointer.end(), bytes);
    std::copy(pointer.begin(), pointer.end(), bytes);
  };
  const Status written =
      c >= kUsersFileConferences
          ? UpdateAreaBytes(
                host, config, r, conferenceCount, c,
                [c](const AreaLayout& area) { return area.Pointer(c); }, pointer.size(), store)
          : UpdateUsersFileBytes(host, config, r, int64_t{UserRecord::kLastReadLowOffset} + 4 * c,
                                 pointer.size(), store);
  if (!written.ok() || !moved) return written;
  return SetUserFlags(host, config, r, UserRecord::kFlagChanged);
}

std::vector<bool> ReadScanFlags(FileSystem& files, const BbsConfig& config, int32_t r,
                                int32_t conferenceCount) {
  if (r < 1) return {};
  std::optional<InfoFile> info = OpenInfoFile(files, config, OpenMode::kRead);
  const AreaLayout area(info ? info->header.LayoutCount(conferenceCount) : conferenceCount);
  std::string flags(static_cast<size_t>(area.n), '\0');
  if (std::optional<UserRecord> user = ReadUser(files, config, r)) {
    std::copy_n(user->bytes.begin() + UserRecord::kFlagSet5LowOffset, UserRecord::kFlagSetLowLength,
                flags.begin());
    std::string high(flags.size() - UserRecord::kFlagSetLowLength, '\0');
    if (!high.empty() && info &&
        ReadAreaBytes(*info, user->usersInfoRecord(), area.Set5Start(), high.data(), high.size())) {
      flags.replace(UserRecord::kFlagSetLowLength, high.size(), high);
    }
  }
  return BytesToFlagBits(flags);
}

ConferenceFlagBits QueryConferenceFlags(FileSystem& files, const BbsConfig& config, int32_t r,
                                        int32_t conferenceCount, int32_t c) {
  ConferenceFlagBits bits;
  if (c < 0) return bits;
  std::optional<UserRecord> user = ReadUser(files, config, r);
  if (!user) return bits;
  if (c < kUsersFileConferences) {
    const auto byte = static_cast<size_t>(c / 8);
    bits.set3 = BitOf(user->bytes[UserRecord::kFlagSet3LowOffset + byte], c);
    bits.set4 = BitOf(user->bytes[UserRecord::kFlagSet4LowOffset + byte], c);
    bits.set5 = BitOf(user->bytes[UserRecord::kFlagSet5LowOffset + byte], c);
    return bits;
  }
  std::optional<InfoFile> info = OpenInfoFile(files, config, OpenMode::kRead);
  if (!info) return bits;
  const AreaLayout area(info->header.LayoutCount(conferenceCount));
  if (!area.Holds(c)) return bits;
  const uint32_t record = user->usersInfoRecord();
  bits.set3 = BitOf(ReadAreaByte(info, record, area.Set3(c)), c);
  bits.set4 = BitOf(ReadAreaByte(info, record, area.Set4(c)), c);
  bits.set5 = BitOf(ReadAreaByte(info, record, area.Set5(c)), c);
  return bits;
}

Status MarkAddressee(Host& host, const BbsConfig& config, int32_t r, int32_t conferenceCount,
                     int32_t c) {
  if (r < 1) return Status();
  if (c < 0) return NotWritten("conference " + std::to_string(c) + " does not exist");
  const Status marked = UpdateAreaBytes(
      host, config, r, conferenceCount, c, [c](const AreaLayout&) { return int64_t{c / 8}; }, 1,
      [c](uint8_t* byte) { *byte = static_cast<uint8_t>(*byte | (1u << (c % 8))); });
  if (!marked.ok()) return marked;
  return SetUserFlags(host, config, r, UserRecord::kFlagHasMail | UserRecord::kFlagChanged);
}

}  // namespace quill
