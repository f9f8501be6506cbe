// The users file and the user name index files: finding a user's record
// number by name, and reading user records.
//
// The users file holds one 400-byte UserRecord per user, record r (from 1) at
// byte 400 * (r - 1); record 1 is the sysop. The index files
// userIndexDir + "pcbndx.<letter>" hold 27-byte UserIndexEntry records, one
// file per initial letter. Nothing here writes a file.
#ifndef QUILLPCB_BBS_USERS_H_
#define QUILLPCB_BBS_USERS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bbs/bbs_config.h"
#include "platform/file_system.h"

namespace quill {

struct UserRecord {
  static constexpr size_t kEncodedLength = 400;
  static constexpr size_t kUserNameOffset = 0;
  static constexpr size_t kUserNameLength = 25;
  // The flags byte: bit 0 tells a node that has the user on line that
  // another program changed the record (the node reads it again rather than
  // write its own copy back over the change); bit 2 that mail is waiting.
  static constexpr size_t kFlagsOffset = 100;
  static constexpr uint8_t kFlagChanged = 0x01;
  static constexpr uint8_t kFlagHasMail = 0x04;
  // Flag sets 3, 4 and 5 of conferences 0 to 39, 5 bytes each.
  static constexpr size_t kFlagSet3LowOffset = 193;
  static constexpr size_t kFlagSet4LowOffset = 198;
  static constexpr size_t kFlagSet5LowOffset = 203;
  static constexpr size_t kFlagSetLowLength = 5;
  // Last-message-read pointers of conferences 0 to 39, MbfSingle each.
  static constexpr size_t kLastReadLowOffset = 225;
  static constexpr size_t kUsersInfoRecordOffset = 385;

  // Byte offset of record r in the users file.
  static int64_t Position(int32_t r) { return int64_t{kEncodedLength} * (r - 1); }

  // The user's record in the users information file: all 32 bits of the
  // field, unsigned, low byte first.
  uint32_t usersInfoRecord() const;

  std::array<uint8_t, kEncodedLength> bytes{};
};

// Reads record r of an open users file. nullopt when r < 1 or the record does
// not lie wholly within the file.
std::optional<UserRecord> ReadUserRecord(File& users, int32_t r);

struct UserIndexEntry {
  static constexpr size_t kEncodedLength = 27;
  static constexpr size_t kRecordNumberOffset = 0;  // unsigned 16-bit, low byte first
  static constexpr size_t kIndexNameOffset = 2;     // blank-padded
  static constexpr size_t kIndexNameLength = 25;
};

// The index file that holds `name`, chosen by its first character: "pcbndx.a"
// up to "A" (digits, blanks and the empty name included), "pcbndx." and the
// character itself from "B" to "Y", "pcbndx.z" from "Z" up (lower-case
// letters included).
std::string UserIndexFileName(std::string_view name);

// The result of FindUser: a users-file record number from 1 to 65535, 0 for
// no such user, kEveryUser for "ALL".
inline constexpr int32_t kEveryUser = -1;

// The users-file record number of `name`: kEveryUser for "ALL" and 1 for
// "SYSOP" (no file read), else the record number of the first index entry, in
// file order, whose whole 25-byte name field holds `name` followed by blanks
// (letters a to z in either case), or 0 when none does or the index file is
// missing. "RED" thus never finds "RED FOX". A name longer than the
// 25-character name field never matches. The index file is found whatever the
// case of its letter on disk: when the name as chosen cannot be opened, the
// letter's other case is tried. An index file that cannot be opened or read
// names no user either (FindUserRef tells why).
int32_t FindUser(FileSystem& files, const BbsConfig& config, std::string_view name);

// True when record r (1 or more) of the users file can be read whole, false
// when the file ends before it; the failure of the users file when it cannot
// be opened or read.
Result<bool> HasUserRecord(FileSystem& files, const BbsConfig& config, int32_t r);

// The name of users-file record 1, upper case, cut before a 0x00 byte and
// without trailing blanks. "" when the users file is missing or shorter than
// one record.
std::string ReadSysopName(FileSystem& files, const BbsConfig& config);

// A user of the users file as the run found them: the record number FindUser
// gave, and the user's name. The BBS's maintenance may sort or pack the users
// file while the run goes on and put another user in that record; the
// readers and writers of a user's flags and pointers (reading_state.h)
// therefore check that the record still holds the name, and find the user by
// name once more when it holds another. An empty name is not checked (a
// record number alone, for tests).
struct UserRef {
  UserRef(int32_t user_record = 0, std::string user_name = {})  // NOLINT: a record converts
      : record(user_record), name(std::move(user_name)) {}

  int32_t record;
  std::string name;
};

// The user `name` as FindUser finds them, with the name to check their
// record by: "SYSOP" is record 1 under the name that record holds. A failure
// ("user index <path> cannot be read", concerning that file) when the user
// index file is there and cannot be opened or read: never a user that is not
// there.
Result<UserRef> FindUserRef(FileSystem& files, const BbsConfig& config, std::string_view name);

// True when `record` holds `name`: its 25-byte name field, cut before a 0x00
// byte and without trailing blanks, equals the name (letters a to z in
// either case). Any record holds the empty name.
bool HoldsUser(const UserRecord& record, std::string_view name);

}  // namespace quill

#endif  // QUILLPCB_BBS_USERS_H_
