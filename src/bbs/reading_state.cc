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

// The conference count whose word in the users information file's header
// reads 0.
constexpr int32_t kWrappedConferenceCount = 65536;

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

  // The conference count the areas are laid out for. The count is a word:
  // for a board of conferences 0 to 65,535 (65,536 of them) it wraps to 0,
  // and only the area size beside it tells that board from a header that
  // gives neither.
  int32_t LayoutCount(int32_t cnamesCount) const {
    if (conferenceCount != 0) return conferenceCount;
    return areaSize != 0 ? kWrappedConferenceCount : cnamesCount;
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
  if (!ReadWhole(info, 0, bytes.data(), bytes.size())) return std::nullopt;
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

// The users information file opened for reading with its header read:
// nullopt when it is missing or shorter than its header; a failure when it
// cannot be opened or read.
Result<std::optional<InfoFile>> OpenInfoFile(FileSystem& files, const BbsConfig& config) {
  Result<std::unique_ptr<File>> file = files.Open(config.usersInfoFile, OpenMode::kRead);
  if (!file) {
    if (file.status().kind() == FailureKind::kNotFound) return std::optional<InfoFile>();
    return Status::Error("users information file " + config.usersInfoFile + " cannot be opened",
                         file.status().systemError(), file.status().kind());
  }
  std::array<uint8_t, 1> probe;
  if (Result<int64_t> read = (*file)->ReadAt(0, probe.data(), probe.size()); !read) {
    return Status::Error("users information file " + config.usersInfoFile + " could not be read",
                         read.status().systemError(), read.status().kind());
  }
  std::optional<InfoHeader> header = ReadInfoHeader(**file);
  if (!header) return std::optional<InfoFile>();
  return std::optional<InfoFile>(InfoFile{std::move(*file), *header});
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
  const Result<int64_t> length = info.file->Length();
  if (!length || position + width > *length) return std::nullopt;
  return position;
}

// Reads `width` bytes of the user's conference area into `out`; false when
// they cannot be reached.
bool ReadAreaBytes(InfoFile& info, uint32_t infoRecord, int64_t areaOffset, void* out,
                   size_t width) {
  auto position = LocateAreaBytes(info, infoRecord, areaOffset, static_cast<int64_t>(width));
  return position && ReadWhole(*info.file, *position, out, width);
}

uint8_t ReadAreaByte(const std::optional<InfoFile>& info, uint32_t infoRecord, int64_t areaOffset) {
  uint8_t byte = 0;
  if (info) ReadAreaBytes(const_cast<InfoFile&>(*info), infoRecord, areaOffset, &byte, 1);
  return byte;
}

bool BitOf(uint8_t byte, int32_t c) { return ((byte >> (c % 8)) & 1u) != 0; }

// The value was not written, for the reason `problem`; `failure` is the
// failed file call behind it, when there is one (its errno and kind).
Status NotWritten(std::string problem, const Status& failure = Status()) {
  return Status::Error(std::move(problem), failure.systemError(),
                       failure.ok() ? FailureKind::kOther : failure.kind());
}

// The open of `path` in `mode` failed with `failure`: why, for the error
// log, with the host's errno unless the file is missing.
Status CannotOpen(const Status& failure, const std::string& what, const std::string& path,
                  OpenMode mode) {
  if (failure.kind() == FailureKind::kNotFound)
    return NotWritten(what + " " + path + " is missing");
  return NotWritten(
      what + " " + path +
          (mode == OpenMode::kRead ? " cannot be opened" : " cannot be opened for writing"),
      failure);
}

// A read of the users file that failed: `what` failed, with the file's
// failure behind it.
Status ReadFailure(std::string what, const Status& failure) {
  return Status::Error(std::move(what) + " could not be read", failure.systemError(),
                       failure.kind());
}

// The record of `user` no longer holds them, and the user index leads to no
// record that does.
Status NoLongerTheUser(const BbsConfig& config, const UserRef& user) {
  return NotWritten("users file " + config.usersFile + " record " + std::to_string(user.record) +
                    " holds another user than " + user.name +
                    " (sorted or packed while the run went on?)");
}

// Record r of an open users file: nullopt when the file ends before it; a
// failure when it cannot be read.
Result<std::optional<UserRecord>> ReadUserAt(const BbsConfig& config, File& users, int32_t r) {
  UserRecord record;
  const Result<int64_t> got =
      users.ReadAt(UserRecord::Position(r), record.bytes.data(), record.bytes.size());
  if (!got) return ReadFailure("users file " + config.usersFile, got.status());
  if (*got != static_cast<int64_t>(record.bytes.size())) return std::optional<UserRecord>();
  return std::optional<UserRecord>(record);
}

// Calls `attempt` with the record number of `user` and, when it answers that
// the record holds another user (nullopt), once more with the record the
// user index now gives for the user's name. The result of the attempt that
// found the user, or the failure that no record holds them.
template <typename T>
Result<T> ForTheUser(FileSystem& files, const BbsConfig& config, const UserRef& user,
                     const std::function<std::optional<Result<T>>(int32_t record)>& attempt) {
  UserRef found = user;
  for (int tries = 0; tries < 2; ++tries) {
    if (std::optional<Result<T>> result = attempt(found.record)) return std::move(*result);
    const int32_t again = tries == 0 ? FindUser(files, config, user.name) : 0;
    if (again < 1 || again == found.record) break;
    found.record = again;
  }
  return NoLongerTheUser(config, found);
}

// The users-file record of `user`, read within one open of the file and
// checked to hold the user. nullopt when r is below 1, the users file is
// missing or ends before the record (nothing to read); a failure when the
// file cannot be opened or read, or no record holds the user.
Result<std::optional<UserRecord>> ReadUser(FileSystem& files, const BbsConfig& config,
                                           const UserRef& user) {
  if (user.record < 1) return std::optional<UserRecord>();
  Result<std::unique_ptr<File>> users = files.Open(config.usersFile, OpenMode::kRead);
  if (!users) {
    if (users.status().kind() == FailureKind::kNotFound) return std::optional<UserRecord>();
    return CannotOpen(users.status(), "users file", config.usersFile, OpenMode::kRead);
  }
  using Read = Result<std::optional<UserRecord>>;
  return ForTheUser<std::optional<UserRecord>>(
      files, config, user, [&](int32_t r) -> std::optional<Read> {
        Read record = ReadUserAt(config, **users, r);
        if (record && *record && !HoldsUser(**record, user.name)) return std::nullopt;
        return record;
      });
}

// Where the bytes of one write into a user's record lie: the file, the
// user's record in it (the range that is locked) and the bytes' position.
struct WritePlace {
  std::unique_ptr<File> owned;  // the users information file, when they lie there
  File* file = nullptr;
  std::string recordName;
  int64_t recordStart = 0;
  int64_t recordLength = 0;
  int64_t position = 0;
};

// Under a lock on the record of `place` (waited for), first asks `holdsUser`
// whether the users-file record still holds the user, then reads the `width`
// bytes at the place, lets `change` alter them, and writes them back when
// they changed. Every write into a user's record goes through here, so none
// lands in the record of a user the BBS's maintenance has moved there.
// nullopt, nothing written, when the record holds another user.
std::optional<Status> UpdateUnderRecordLock(Host& host, const WritePlace& place, size_t width,
                                            const std::function<bool()>& holdsUser,
                                            const std::function<void(uint8_t* bytes)>& change) {
  File& file = *place.file;
  switch (
      WaitForRangeLock(host, file, place.recordStart, place.recordLength, kUserLockWaitLimitMs)) {
    case RangeLockOutcome::kAcquired:
      break;
    case RangeLockOutcome::kTimedOut:
      return NotWritten(place.recordName + " stayed locked by another program for " +
                        std::to_string(kUserLockWaitLimitMs / 1000) + " seconds");
    case RangeLockOutcome::kInterrupted:
      return Status::Error(FailureKind::kInterrupted,
                           "the run was ended while waiting for the lock on " + place.recordName);
  }
  if (!holdsUser()) {
    file.UnlockRange(place.recordStart, place.recordLength);
    return std::nullopt;
  }
  std::array<uint8_t, 4> before{};
  std::array<uint8_t, 4> after{};
  Status written;
  const Result<int64_t> got = file.ReadAt(place.position, before.data(), width);
  if (!got) {
    written = got.status();
  } else if (*got != static_cast<int64_t>(width)) {
    written = Status::Error(place.recordName + " ends before the value", 0, FailureKind::kIo);
  } else {
    after = before;
    change(after.data());
    if (after != before) written = file.WriteAt(place.position, after.data(), width);
  }
  file.UnlockRange(place.recordStart, place.recordLength);
  if (!written.ok()) return NotWritten(place.recordName + " could not be written", written);
  return Status();
}

// Finds where `width` bytes at `areaOffsetOf(the area's layout)` of the
// conference area lie in the users information file, for the users-file
// record `record` and conference c; opens the file for writing.
Result<WritePlace> LocateInArea(FileSystem& files, const BbsConfig& config, int32_t r,
                                const UserRecord& record, int32_t conferenceCount, int32_t c,
                                const std::function<int64_t(const AreaLayout&)>& areaOffsetOf,
                                size_t width) {
  const uint32_t infoRecord = record.usersInfoRecord();
  const std::string infoName = "users information file " + config.usersInfoFile;
  Result<std::unique_ptr<File>> opened = files.Open(config.usersInfoFile, OpenMode::kReadWrite);
  if (!opened) {
    return CannotOpen(opened.status(), "users information file", config.usersInfoFile,
                      OpenMode::kReadWrite);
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
  WritePlace place;
  place.owned = std::move(located.file);
  place.file = place.owned.get();
  place.recordName = infoName + " record " + std::to_string(infoRecord);
  place.recordStart = header->RecordStart(infoRecord);
  place.recordLength = header->recordSize;
  place.position = *position;
  return place;
}

// Where a write into a user's record goes: the users file, or the
// conference area of the users information file.
enum class UserFile { kUsers, kUsersInformation };

// Writes `width` bytes into the record of `user`: at record offset
// `offsetOf(layout)` of the users file, or at that area offset of the users
// information file (see UpdateUnderRecordLock).
Status UpdateUserBytes(Host& host, const BbsConfig& config, const UserRef& user, UserFile where,
                       int32_t conferenceCount, int32_t c,
                       const std::function<int64_t(const AreaLayout&)>& offsetOf, size_t width,
                       const std::function<void(uint8_t* bytes)>& change) {
  if (user.record < 1) return Status();
  FileSystem& files = host.files;
  const OpenMode mode = where == UserFile::kUsers ? OpenMode::kReadWrite : OpenMode::kRead;
  Result<std::unique_ptr<File>> opened = files.Open(config.usersFile, mode);
  if (!opened) {
    return CannotOpen(opened.status(), "users file", config.usersFile, mode);
  }
  File& users = **opened;
  using Written = Result<bool>;
  const Written written =
      ForTheUser<bool>(files, config, user, [&](int32_t r) -> std::optional<Written> {
        Result<std::optional<UserRecord>> record = ReadUserAt(config, users, r);
        if (!record) return Written(record.status());
        if (!*record) {
          return Written(NotWritten("users file " + config.usersFile + " holds no record " +
                                    std::to_string(r)));
        }
        Result<WritePlace> place = WritePlace();
        if (where == UserFile::kUsers) {
          place->file = &users;
          place->recordName = "users file " + config.usersFile + " record " + std::to_string(r);
          place->recordStart = UserRecord::Position(r);
          place->recordLength = UserRecord::kEncodedLength;
          place->position = UserRecord::Position(r) + offsetOf(AreaLayout(conferenceCount));
        } else {
          place = LocateInArea(files, config, r, **record, conferenceCount, c, offsetOf, width);
          if (!place) return Written(place.status());
        }
        // Under the lock the record must still hold the user, and lead to
        // the same users information record.
        auto holdsUser = [&] {
          Result<std::optional<UserRecord>> now = ReadUserAt(config, users, r);
          return now && *now && HoldsUser(**now, user.name) &&
                 (*now)->usersInfoRecord() == (*record)->usersInfoRecord();
        };
        std::optional<Status> result =
            UpdateUnderRecordLock(host, *place, width, holdsUser, change);
        if (!result) return std::nullopt;
        if (!result->ok()) return Written(*result);
        return Written(true);
      });
  return written ? Status() : written.status();
}

// Sets `bits` in the flags byte of the user's record in the users file,
// writing only that byte. Called once the value it tells of is written: a
// node that sees the changed bit then reads the new value.
Status SetUserFlags(Host& host, const BbsConfig& config, const UserRef& user,
                    int32_t conferenceCount, uint8_t bits) {
  return UpdateUserBytes(
      host, config, user, UserFile::kUsers, conferenceCount, 0,
      [](const AreaLayout&) { return int64_t{UserRecord::kFlagsOffset}; }, 1,
      [bits](uint8_t* flags) { *flags = static_cast<uint8_t>(*flags | bits); });
}

}  // namespace

int32_t FlagSetWidth(int32_t conferenceCount) {
  return std::max<int32_t>(5, (conferenceCount + 7) / 8);
}

int64_t ConferenceAreaSize(int32_t conferenceCount) {
  const int64_t n = FlagSetWidth(conferenceCount);
  return 2 * n + 3 * (n - 5) + 4 * std::max<int64_t>(0, conferenceCount - kUsersFileConferences);
}

Result<int32_t> TryReadLastRead(FileSystem& files, const BbsConfig& config, const UserRef& user,
                                int32_t conferenceCount, int32_t c) {
  if (c < 0) return 0;
  Result<std::optional<UserRecord>> read = ReadUser(files, config, user);
  if (!read) return read.status();
  const std::optional<UserRecord>& record = *read;
  if (!record) return 0;
  if (c < kUsersFileConferences) {
    return DecodeMbfInteger(&record->bytes[UserRecord::kLastReadLowOffset + 4 * c]);
  }
  Result<std::optional<InfoFile>> info = OpenInfoFile(files, config);
  if (!info) return info.status();
  if (!*info) return 0;
  const AreaLayout area((*info)->header.LayoutCount(conferenceCount));
  std::array<uint8_t, 4> pointer{};
  if (!area.Holds(c) ||
      !ReadAreaBytes(**info, record->usersInfoRecord(), area.Pointer(c), pointer.data(), 4)) {
    return 0;
  }
  return DecodeInt32(pointer.data());
}

int32_t ReadLastRead(FileSystem& files, const BbsConfig& config, const UserRef& user,
                     int32_t conferenceCount, int32_t c) {
  Result<int32_t> pointer = TryReadLastRead(files, config, user, conferenceCount, c);
  return pointer ? *pointer : 0;
}

Status WriteLastRead(Host& host, const BbsConfig& config, const UserRef& user,
                     int32_t conferenceCount, int32_t c, int32_t value) {
  if (user.record < 1) return Status();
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
          ? UpdateUserBytes(
                host, config, user, UserFile::kUsersInformation, conferenceCount, c,
                [c](const AreaLayout& area) { return area.Pointer(c); }, pointer.size(), store)
          : UpdateUserBytes(
                host, config, user, UserFile::kUsers, conferenceCount, c,
                [c](const AreaLayout&) { return int64_t{UserRecord::kLastReadLowOffset} + 4 * c; },
                pointer.size(), store);
  if (!written.ok() || !moved) return written;
  return SetUserFlags(host, config, user, conferenceCount, UserRecord::kFlagChanged);
}

Result<std::vector<bool>> TryReadScanFlags(FileSystem& files, const BbsConfig& config,
                                           const UserRef& user, int32_t conferenceCount) {
  if (user.record < 1) return std::vector<bool>();
  Result<std::optional<InfoFile>> info = OpenInfoFile(files, config);
  // Up to 40 conferences every scan flag lives in the users file.
  if (!info && FlagSetWidth(conferenceCount) > 5) return info.status();
  if (!info) info = std::optional<InfoFile>();
  const AreaLayout area(*info ? (*info)->header.LayoutCount(conferenceCount) : conferenceCount);
  std::string flags(static_cast<size_t>(area.n), '\0');
  Result<std::optional<UserRecord>> read = ReadUser(files, config, user);
  if (!read) return read.status();
  if (const std::optional<UserRecord>& record = *read) {
    std::copy_n(record->bytes.begin() + UserRecord::kFlagSet5LowOffset,
                UserRecord::kFlagSetLowLength, flags.begin());
    std::string high(flags.size() - UserRecord::kFlagSetLowLength, '\0');
    if (!high.empty() && *info &&
        ReadAreaBytes(**info, record->usersInfoRecord(), area.Set5Start(), high.data(),
                      high.size())) {
      flags.replace(UserRecord::kFlagSetLowLength, high.size(), high);
    }
  }
  return BytesToFlagBits(flags);
}

std::vector<bool> ReadScanFlags(FileSystem& files, const BbsConfig& config, const UserRef& user,
                                int32_t conferenceCount) {
  Result<std::vector<bool>> flags = TryReadScanFlags(files, config, user, conferenceCount);
  return flags ? std::move(*flags) : std::vector<bool>();
}

Result<ConferenceFlagBits> TryQueryConferenceFlags(FileSystem& files, const BbsConfig& config,
                                                   const UserRef& user, int32_t conferenceCount,
                                                   int32_t c) {
  ConferenceFlagBits bits;
  if (c < 0) return bits;
  Result<std::optional<UserRecord>> read = ReadUser(files, config, user);
  if (!read) return read.status();
  const std::optional<UserRecord>& record = *read;
  if (!record) return bits;
  if (c < kUsersFileConferences) {
    const auto byte = static_cast<size_t>(c / 8);
    bits.set3 = BitOf(record->bytes[UserRecord::kFlagSet3LowOffset + byte], c);
    bits.set4 = BitOf(record->bytes[UserRecord::kFlagSet4LowOffset + byte], c);
    bits.set5 = BitOf(record->bytes[UserRecord::kFlagSet5LowOffset + byte], c);
    return bits;
  }
  Result<std::optional<InfoFile>> info = OpenInfoFile(files, config);
  if (!info) return info.status();
  if (!*info) return bits;
  const AreaLayout area((*info)->header.LayoutCount(conferenceCount));
  if (!area.Holds(c)) return bits;
  const uint32_t infoRecord = record->usersInfoRecord();
  bits.set3 = BitOf(ReadAreaByte(*info, infoRecord, area.Set3(c)), c);
  bits.set4 = BitOf(ReadAreaByte(*info, infoRecord, area.Set4(c)), c);
  bits.set5 = BitOf(ReadAreaByte(*info, infoRecord, area.Set5(c)), c);
  return bits;
}

ConferenceFlagBits QueryConferenceFlags(FileSystem& files, const BbsConfig& config,
                                        const UserRef& user, int32_t conferenceCount, int32_t c) {
  Result<ConferenceFlagBits> bits =
      TryQueryConferenceFlags(files, config, user, conferenceCount, c);
  return bits ? *bits : ConferenceFlagBits();
}

Status MarkAddressee(Host& host, const BbsConfig& config, const UserRef& user,
                     int32_t conferenceCount, int32_t c) {
  if (user.record < 1) return Status();
  if (c < 0) return NotWritten("conference " + std::to_string(c) + " does not exist");
  const Status marked = UpdateUserBytes(
      host, config, user, UserFile::kUsersInformation, conferenceCount, c,
      [c](const AreaLayout&) { return int64_t{c / 8}; }, 1,
      [c](uint8_t* byte) { *byte = static_cast<uint8_t>(*byte | (1u << (c % 8))); });
  if (!marked.ok()) return marked;
  return SetUserFlags(host, config, user, conferenceCount,
                      UserRecord::kFlagHasMail | UserRecord::kFlagChanged);
}

}  // namespace quill
