#include "bbs/reading_state.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "bbs/users.h"
#include "msgbase/bit_string.h"
#include "msgbase/little_endian.h"
#include "msgbase/mbf_single.h"

namespace quill {
namespace {

// Conferences whose flags (sets 3 to 5) and pointers live in the users file.
constexpr int32_t kUsersFileConferences = 40;

// Fields of the users information file's 16-byte header.
constexpr int64_t kInfoHeaderLength = 16;
constexpr size_t kUserFixedSizeOffset = 4;
constexpr size_t kExtraEntryCountOffset = 10;
constexpr size_t kUserRecordSizeOffset = 12;
constexpr int64_t kExtraEntryLength = 34;

// Where the parts of a user's conference area lie, for n = FlagSetWidth.
struct AreaLayout {
  explicit AreaLayout(int16_t conferenceCount) : n(FlagSetWidth(conferenceCount)) {}

  int64_t Set3(int32_t c) const { return 2 * n + (c / 8 - 5); }
  int64_t Set4(int32_t c) const { return 3 * n - 5 + (c / 8 - 5); }
  int64_t Set5(int32_t c) const { return 4 * n - 10 + (c / 8 - 5); }
  int64_t Set5Start() const { return 4 * n - 10; }
  int64_t Pointer(int32_t c) const { return 5 * n - 15 + 4 * int64_t{c - kUsersFileConferences}; }
  // Conferences 0 to 8n - 1 have bits in the flag sets.
  bool Holds(int32_t c) const { return c >= 0 && c < 8 * int64_t{n}; }

  int32_t n;
};

bool BitOf(uint8_t byte, int32_t c) { return ((byte >> (c % 8)) & 1u) != 0; }
// Record r of the users file, read within one open of the file.
std::optional<UserRecord> ReadUser(FileSystem& files, const BbsConfig& config, int16_t r) {
  if (r < 1) return std::nullopt;
  auto users = files.Open(config.usersFile, OpenMode::kRead);
  if (users == nullptr) return std::nullopt;
  return ReadUserRecord(*users, r);
}

// The byte position in the users information file of `width` bytes at
// `areaOffset` of the conference area of user record `infoRecord`; nullopt
// when these bytes do not lie within that user's record and within the file.
std::optional<int64_t> LocateAreaBytes(File& info, int16_t infoRecord, int64_t areaOffset,
                                       int64_t width) {
  if (infoRecord < 1 || areaOffset < 0) return std::nullopt;
  std::array<uint8_t, kInfoHeaderLength> header;
  if (info.ReadAt(0, header.data(), header.size()) != kInfoHeaderLength) return std::nullopt;
  const int64_t fixed_size = DecodeWord16(&header[kUserFixedSizeOffset]);
  const int64_t extra_entries = DecodeWord16(&header[kExtraEntryCountOffset]);
  const int64_t record_size = DecodeInt32(&header[kUserRecordSizeOffset]);
  if (fixed_size + areaOffset + width > record_size) return std::nullopt;
  const int64_t position = kInfoHeaderLength + kExtraEntryLength * extra_entries +
                           record_size * (infoRecord - 1) + fixed_size + areaOffset;
  const int64_t length = info.Length();
  if (length < 0 || position + width > length) return std::nullopt;
  return position;
}

// Reads `width` bytes of the user's conference area into `out`; false when
// they cannot be reached.
bool ReadAreaBytes(File& info, int16_t infoRecord, int64_t areaOffset, void* out, size_t width) {
  auto position = LocateAreaBytes(info, infoRecord, areaOffset, static_cast<int64_t>(width));
  return position && info.ReadAt(*position, out, width) == static_cast<int64_t>(width);
}

uint8_t ReadAreaByte(File* info, int16_t infoRecord, int64_t areaOffset) {
  uint8_t byte = 0;
  if (info != nullptr) ReadAreaBytes(*info, infoRecord, areaOffset, &byte, 1);
  return byte;
}

}  // namespace

int32_t FlagSetWidth(int16_t conferenceCount) {
  return std::max<int32_t>(5, (int32_t{conferenceCount} + 7) / 8);
}

int32_t ReadLastRead(FileSystem& files, const BbsConfig& config, int16_t r, int16_t conferenceCount,
                     int32_t c) {
  const AreaLayout area(conferenceCount);
  if (!area.Holds(c)) return 0;
  std::optional<UserRecord> user = ReadUser(files, config, r);
  if (!user) return 0;
  if (c < kUsersFileConferences) {
    return DecodeMbfInteger(&user->bytes[UserRecord::kLastReadLowOffset + 4 * c]);
  }
  auto info = files.Open(config.usersInfoFile, OpenMode::kRead);
  std::array<uint8_t, 4> pointer{};
  if (info == nullptr ||
      !ReadAreaBytes(*info, user->usersInfoRecord(), area.Pointer(c), pointer.data(), 4)) {
    return 0;
  }
  return DecodeInt32(pointer.data());
}

bool WriteLastRead(FileSystem& files, const BbsConfig& config, int16_t r, int16_t conferenceCount,
                   int32_t c, int32_t value) {
  const AreaLayout area(conferenceCount);
  if (!area.Holds(c) || r < 1) return false;
  if (c < kUsersFileConferences) {
    std::optional<MbfSingle> encoded = EncodeMbfInteger(value);
    auto users = files.Open(config.usersFile, OpenMode::kReadWrite);
    if (!encoded || users == nullptr) return false;
    std::optional<UserRecord> user = ReadUserRecord(*users, r);
    if (!user) return false;
    std::copy(encoded->begin(), encoded->end(),
              user->bytes.begin() + UserRecord::kLastReadLowOffset + 4 * c);
    return users->WriteAt(UserRecord::Position(r), user->bytes.data(), user->bytes.size());
  }
  std::optional<UserRecord> user = ReadUser(files, config, r);
  if (!user) return false;
  auto info = files.Open(config.usersInfoFile, OpenMode::kReadWrite);
  if (info == nullptr) return false;
  auto position = LocateAreaBytes(*info, user->usersInfoRecord(), area.Pointer(c), 4);
  if (!position) return false;
  std::array<uint8_t, 4> pointer;
  EncodeInt32(value, pointer.data());
  return info->WriteAt(*position, pointer.data(), pointer.size());
}

std::string ReadScanFlags(FileSystem& files, const BbsConfig& config, int16_t r,
                          int16_t conferenceCount) {
  if (r < 1) return "";
  const AreaLayout area(conferenceCount);
  std::string flags(static_cast<size_t>(area.n), '\0');
  if (std::optional<UserRecord> user = ReadUser(files, config, r)) {
    std::copy_n(user->bytes.begin() + UserRecord::kFlagSet5LowOffset, UserRecord::kFlagSetLowLength,
                flags.begin());
    if (area.n > 5) {
      auto info = files.Open(config.usersInfoFile, OpenMode::kRead);
      std::string high(flags.size() - UserRecord::kFlagSetLowLength, '\0');
      if (info != nullptr && ReadAreaBytes(*info, user->usersInfoRecord(), area.Set5Start(),
                                           high.data(), high.size())) {
        flags.replace(UserRecord::kFlagSetLowLength, high.size(), high);
      }
    }
  }
  return BytesToBitString(flags);
}

ConferenceFlagBits QueryConferenceFlags(FileSystem& files, const BbsConfig& config, int16_t r,
                                        int16_t conferenceCount, int32_t c) {
  ConferenceFlagBits bits;
  const AreaLayout area(conferenceCount);
  if (!area.Holds(c)) return bits;
  std::optional<UserRecord> user = ReadUser(files, config, r);
  if (!user) return bits;
  if (c < kUsersFileConferences) {
    const auto byte = static_cast<size_t>(c / 8);
    bits.set3 = BitOf(user->bytes[UserRecord::kFlagSet3LowOffset + byte], c);
    bits.set4 = BitOf(user->bytes[UserRecord::kFlagSet4LowOffset + byte], c);
    bits.set5 = BitOf(user->bytes[UserRecord::kFlagSet5LowOffset + byte], c);
    return bits;
  }
  auto info = files.Open(config.usersInfoFile, OpenMode::kRead);
  const int16_t record = user->usersInfoRecord();
  bits.set3 = BitOf(ReadAreaByte(info.get(), record, area.Set3(c)), c);
  bits.set4 = BitOf(ReadAreaByte(info.get(), record, area.Set4(c)), c);
  bits.set5 = BitOf(ReadAreaByte(info.get(), record, area.Set5(c)), c);
  return bits;
}

bool MarkAddressee(FileSystem& files, const BbsConfig& config, int16_t r, int32_t c) {
  if (c < 0) return false;
  std::optional<UserRecord> user = ReadUser(files, config, r);
  if (!user) return false;
  auto info = files.Open(config.usersInfoFile, OpenMode::kReadWrite);
  if (info == nullptr) return false;
  auto position = LocateAreaBytes(*info, user->usersInfoRecord(), c / 8, 1);
  uint8_t byte = 0;
  if (!position || info->ReadAt(*position, &byte, 1) != 1) return false;
  if (BitOf(byte, c)) return true;
  byte = static_cast<uint8_t>(byte | (1u << (c % 8)));
  return info->WriteAt(*position, &byte, 1);
}

}  // namespace quill
