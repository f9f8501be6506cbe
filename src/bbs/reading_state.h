// A user's conference flags and last-message-read pointers.
//
// Five flag sets per user, one bit per conference (conference c is bit
// c mod 8 of byte c div 8). Sets 3, 4 and 5 and the pointers of conferences 0
// to 39 live in the user's record of the users file; sets 1 and 2 of every
// conference, and sets 3 to 5 and the pointers of conferences 40 and up, live
// in the conference area of the user's record in the users information file:
//
//   area offset 0        n bytes      set 1
//               n        n bytes      set 2
//               2n       n - 5 bytes  set 3, conferences 40 and up
//               3n - 5   n - 5 bytes  set 4, conferences 40 and up
//               4n - 10  n - 5 bytes  set 5, conferences 40 and up
//               5n - 15  4 bytes each the pointer of conference 40 + k at 5n - 15 + 4k
//
// where n = FlagSetWidth(conference count).
//
// Every call opens the users file and, when it needs it, the users
// information file, and closes them before it returns: nothing is cached, and
// no lock is taken. Neither file is ever created or extended: bytes that lie
// outside a file, or outside the user's record of the users information
// file, are neither read nor written. Such bytes read as zero, and a writer
// that cannot reach its bytes writes nothing and returns false. A users-file
// record number r below 1, a usersInfoRecord below 1, a negative conference
// and a conference at or above 8n address nothing (MarkAddressee, which is
// not given the conference count, is held within the user's record only).
#ifndef QUILLPCB_BBS_READING_STATE_H_
#define QUILLPCB_BBS_READING_STATE_H_

#include <cstdint>
#include <string>

#include "bbs/bbs_config.h"
#include "platform/file_system.h"

namespace quill {

// Bytes of one flag set in the users information file: the conference count
// divided by 8, rounded up, and at least 5.
int32_t FlagSetWidth(int16_t conferenceCount);

// The set-3, set-4 and set-5 bits of one conference. The user is locked out
// when set 3 is clear and set 4 is set; set 5 tells that the user has
// selected the conference for scanning.
struct ConferenceFlagBits {
  bool set3 = false;
  bool set4 = false;
  bool set5 = false;

  bool lockedOut() const { return !set3 && set4; }
};

// The last-message-read pointer of user r for conference c; 0 when it cannot
// be read (r below 1 opens no file).
int32_t ReadLastRead(FileSystem& files, const BbsConfig& config, int16_t r, int16_t conferenceCount,
                     int32_t c);

// Stores `value` as the pointer of user r for conference c. Below conference
// 40 the whole 400-byte user record is read and written back within one open
// of the users file, with only the pointer changed; from 40 up only the 4
// bytes of the pointer are written. True when the pointer was written.
bool WriteLastRead(FileSystem& files, const BbsConfig& config, int16_t r, int16_t conferenceCount,
                   int32_t c, int32_t value);

// Flag set 5 of user r for all 8n conferences as "0"/"1" characters, the
// character at index c for conference c. The part that cannot be read is
// "0"s; "" when r is below 1.
std::string ReadScanFlags(FileSystem& files, const BbsConfig& config, int16_t r,
                          int16_t conferenceCount);

// The flag bits of user r for conference c; a bit that cannot be read is
// clear.
ConferenceFlagBits QueryConferenceFlags(FileSystem& files, const BbsConfig& config, int16_t r,
                                        int16_t conferenceCount, int32_t c);

// Sets the set-1 bit of user r for conference c, writing only that byte, and
// only when the bit is not set yet. True when the bit is set in the file
// afterwards.
bool MarkAddressee(FileSystem& files, const BbsConfig& config, int16_t r, int32_t c);

}  // namespace quill

#endif  // QUILLPCB_BBS_READING_STATE_H_
