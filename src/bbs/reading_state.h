// A user's conference flags and last-message-read pointers.
//
// Five flag sets per user, one bit per conference (conference c is bit
// c mod 8 of byte c div 8). Sets 3, 4 and 5 and the pointers of conferences 0
// to 39 live in the user's record of the users file; sets 1 and 2 of every
// conference, and sets 3 to 5 and the pointers of conferences 40 and up, live
// in the conference area of the user's record in the users information file:
//
//   area offset 0        n bytes      set 1 (mail waiting)
//               n        n bytes      set 2
//               2n       n - 5 bytes  set 3, conferences 40 and up
//               3n - 5   n - 5 bytes  set 4, conferences 40 and up
//               4n - 10  n - 5 bytes  set 5, conferences 40 and up
//               5n - 15  4 bytes each the pointer of conference 40 + k at 5n - 15 + 4k
//
// where n = FlagSetWidth(conference count). The BBS lays the area out for the
// conference count in the users information file's header (word at offset 2)
// and keeps the area's size beside it (long at offset 6); only a file whose
// header leaves both zero (written by older tools) is laid out for the count
// of the main conference file, which the callers pass in. A header whose area
// size is not the size its count gives describes a file the BBS must convert
// first: no user record of such a file is written.
//
// Every call opens the users file and, when it needs it, the users
// information file, and closes them before it returns: nothing is cached.
// Neither file is ever created or extended: bytes that lie outside a file, or
// outside the user's record of the users information file, are neither read
// nor written; such bytes read as zero. A users-file record number r below 1,
// a usersInfoRecord of 0, a negative conference and a conference at or above
// 8n address nothing.
//
// The writers change a user's record as the BBS does on a network: under an
// operating-system record lock on that user's record (waited for up to
// kUserLockWaitLimitMs), writing only the bytes of the value that changes, so
// whatever another program changed elsewhere in the record stays. Once the
// value is written, they set bit 0 ("changed") of the flags byte of the
// user's record in the users file (offset 100), as the BBS's own programs
// do: a node that has the user on line then reads the record again instead
// of writing its stale copy back over the change.
#ifndef QUILLPCB_BBS_READING_STATE_H_
#define QUILLPCB_BBS_READING_STATE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bbs/bbs_config.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/status.h"

namespace quill {

// The longest a writer waits for another program's lock on a user's record.
inline constexpr int64_t kUserLockWaitLimitMs = 30000;

// Bytes of one flag set in the users information file: the conference count
// divided by 8, rounded up, and at least 5.
int32_t FlagSetWidth(int32_t conferenceCount);

// Bytes of one user's conference area for `conferenceCount` conferences:
// 2n + 3(n - 5) + 4 for every conference from 40 on.
int64_t ConferenceAreaSize(int32_t conferenceCount);

// The set-3, set-4 and set-5 bits of one conference. The user is locked out
// when set 3 is clear and set 4 is set; set 5 tells that the user has
// selected the conference for scanning.
struct ConferenceFlagBits {
  bool set3 = false;
  bool set4 = false;
  bool set5 = false;

  bool lockedOut() const { return !set3 && set4; }
};

// The writers below return ok when the value is in the file (also when it
// held it already) and when r is below 1 (there is no user to write for, and
// nothing is opened). Otherwise the value was not written, and the Status's
// message says why, for the error log ("users file C:\PCB\USERS holds no
// record 7"); its kind is kInterrupted when a signal asked the run to end
// while waiting for the lock.

// The last-message-read pointer of user r for conference c; 0 when it cannot
// be read (r below 1 opens no file).
int32_t ReadLastRead(FileSystem& files, const BbsConfig& config, int32_t r, int32_t conferenceCount,
                     int32_t c);

// Stores `value` as the pointer of user r for conference c: the 4 bytes of
// the pointer in the users file (below conference 40) or in the users
// information file (from 40 up); then, when the pointer moved, the changed
// bit of the user's flags byte.
Status WriteLastRead(Host& host, const BbsConfig& config, int32_t r, int32_t conferenceCount,
                     int32_t c, int32_t value);

// Flag set 5 of user r for all 8n conferences, flag c for conference c. The
// part that cannot be read is clear; none when r is below 1.
std::vector<bool> ReadScanFlags(FileSystem& files, const BbsConfig& config, int32_t r,
                                int32_t conferenceCount);

// The flag bits of user r for conference c; a bit that cannot be read is
// clear.
ConferenceFlagBits QueryConferenceFlags(FileSystem& files, const BbsConfig& config, int32_t r,
                                        int32_t conferenceCount, int32_t c);

// Sets the set-1 (mail waiting) bit of user r for conference c, then bits 2
// ("has mail") and 0 ("changed") of the user's flags byte; each byte is
// written alone, and only when a bit in it is not set yet.
Status MarkAddressee(Host& host, const BbsConfig& config, int32_t r, int32_t conferenceCount,
                     int32_t c);

}  // namespace quill

#endif  // QUILLPCB_BBS_READING_STATE_H_
