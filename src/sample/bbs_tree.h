// Builds a whole PCBoard BBS on disk from a short description: PCBOARD.DAT,
// the conference files, the users file, the users information file, the user
// name index files, and a message base with its index for every defined
// conference. Tests, the sample BBS generator and the benchmarks use it.
//
//   BbsTree bbs({.conferences = {{.name = "MAIN BOARD",
//                                 .messages = {{.fromName = "JOHN DOE", .lines = {"Hi"}}}},
//                                {.name = "SUPPORT"}},
//                .users = {{.name = "THE SYSOP"}, {.name = "JOHN DOE", .flagSet5 = {0, 1}}}});
//   BbsConfig config = bbs.config();  // as start-up leaves it
//
// The tree below the root, as the BBS's files name it:
//
//   PCB\PCBOARD.DAT            the configuration, every line of version 15.22
//                              (pcboard_dat.h)
//   PCB\CNAMES.@@@, .add       the conference files
//   PCB\CNAMES                 the conference names as a text file, as the
//                              sysop's setup program keeps it beside them
//   PCB\USERS, PCB\USERS.INF   the users file and the users information file
//   PCB\INDEX\pcbndx.?         the user name index files (all 26, empty ones too)
//   PCB\WORK\                  the work directory
//   PCB\MSGS\CONF<n>, .idx     the message base and index of conference n
//   PCB\ATTACH\                the attachment directory of every conference
//
// Two ways to name these paths inside the BBS's files. Without a drive
// letter, PCBOARD.DAT holds host paths (root + "\PCB\...") and the message
// base fields hold paths relative to the work directory ("..\MSGS\CONF1"):
// for tests on a DirectFileSystem. With `drive` 'C', the root stands for
// drive C: and every path is a DOS path ("C:\PCB\USERS"): for the real file
// system with QUILLPCB_DRIVE_C set to the root (see environment()).
//
// Every file holds what the BBS itself would write: every line of
// PCBOARD.DAT with a value a working board holds, conference names of at most
// 13 characters ended by a NUL, the conference's flags, blanks in the lock
// field and the rest of each base header and in the unused text fields of
// each message, user records with dates (YYMMDD), phones, counts, byte totals
// (8-byte MBF reals) and the delete flag "N", users information records of
// the 33-byte static part (the user's name and message counts) before the
// conference area, and application headers that describe the bytes after
// it. A test that wants to see a record written back with
// anything but the intended bytes changed asks for `filler`: the bytes of
// user records, users information records and application headers that the
// program does not interpret then hold a pattern that differs from place to
// place.
#ifndef QUILLPCB_SAMPLE_BBS_TREE_H_
#define QUILLPCB_SAMPLE_BBS_TREE_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/bbs_config.h"
#include "sample/host_files.h"
#include "sample/pcboard_dat.h"

namespace quill {

// Every member of the specs below has an initializer, so that a spec written
// with designated initializers names only the members it needs.

struct ExtendedHeaderSpec {
  std::string function{};     // "SUBJECT", "ATTACH", "TO", "TO2", "FROM"
  std::string description{};  // cut or blank-padded to 60
};

struct MessageSpec {
  std::string fromName = "SYSOP";
  std::string toName = "ALL";
  std::string subject = "TEST";
  std::vector<std::string> lines{};  // each stored followed by the board's line separator
  std::string date = "01-15-97";     // "mm-dd-yy"
  std::string time = "12:00";        // "hh:mm"
  char status = ' ';
  bool echo = false;
  int32_t referenceNumber = 0;
  // An answered message: replyStatus "R", and in the header's fields at 48
  // and 52 the date (the number yymmdd) and time ("hh:mm") of the reply, as
  // the BBS writes them when the reply is made. Unanswered: 0, blanks and a
  // blank.
  int32_t replyDate = 0;
  std::string replyTime{};
  char replyStatus = ' ';
  std::string password{};  // blank-padded to 12
  // Stored in the order given, before the lines; `extendedFlags` of the
  // header follows them (TO and TO2 0x01, SUBJECT 0x04, ATTACH 0x10).
  std::vector<ExtendedHeaderSpec> extendedHeaders{};
  // A deleted message keeps its blocks, but its index record holds the
  // header position negated and its header the inactive flag 0xE2. (An index
  // record with the position 0 is made with OverwriteBytes, file_edit.h.)
  bool deleted = false;
};

struct ConferenceSpec {
  // Stored in the 14-byte name field, 0x00-padded (the BBS writes at most 13
  // characters there, the rest in `nameContinuation`). Empty: the slot is not
  // defined (its main record is all zero) and it gets no message base.
  std::string name{};
  std::string nameContinuation{};  // the 48 bytes at 208 of the additional record, 0x00-padded
  // The 32 bytes of the message base field as given, blank-padded; by
  // default the tree's own path of the base, 0x00-padded. The base is
  // written where the field leads.
  std::optional<std::string> messageBaseField{};
  // The 32 bytes of the attachment field, 0x00-padded; by default the
  // tree's attachment directory.
  std::optional<std::string> attachmentField{};
  // The flags of the main record (offsets 14 to 19), each 0 or 1.
  uint8_t publicConference = 1;
  uint8_t autoRejoin = 0;
  uint8_t viewMembers = 0;
  uint8_t privateUploads = 0;
  uint8_t privateMessages = 0;  // every message private
  uint8_t echoMail = 0;         // on whenever forceEcho is: force echo works only with it
  // The flags of the additional record (offsets 0 and 1).
  uint8_t forceEcho = 0;
  uint8_t readOnly = 0;
  uint8_t longToNames = 0;
  uint8_t conferenceType = 0;
  // Messages numbered from lowMessageNumber up; the base header holds the
  // highest number, the lowest and the count of messages not deleted. A
  // defined conference without messages gets a base of one block whose
  // numbers are zero (not yet initialised) and an empty index.
  std::vector<MessageSpec> messages{};
  // More messages after `messages`, each made only when the base is written
  // and dropped once it is on disk, so that a base of any size is built in
  // bounded memory: message k (from 0) of these is makeMessage(k).
  int32_t madeMessageCount = 0;
  std::function<MessageSpec(int32_t k)> makeMessage{};
  int32_t lowMessageNumber = 1;
  // The board's caller count, which the BBS keeps in the Main Board's base
  // header (offset 12, MBF); 0 in the other conferences.
  int32_t callers = 0;
  bool writeMessageBase = true;  // false: neither base nor index exists
};

// What the BBS keeps of a user beside what the program reads and writes, as
// it writes it in the users file and the users information file.
struct UserProfile {
  std::string city = "TACOMA, WA";
  std::string phone = "206-555-0100";  // business (data) and home (voice) phone
  std::string lastDateOn = "970201";   // YYMMDD
  std::string lastTimeOn = "18:00";    // hh:mm
  uint8_t securityLevel = 20;
  uint16_t timesOn = 1;
  uint16_t uploads = 0;
  uint16_t downloads = 0;
  double bytesUploaded = 0;    // 8-byte MBF real
  double bytesDownloaded = 0;  // 8-byte MBF real
  std::string comment{};       // the user's own comment
  uint16_t lastConference = 0;
  int32_t messagesRead = 0;  // users information file
  int32_t messagesLeft = 0;  // users information file
};

struct UserSpec {
  std::string name{};  // cut or blank-padded to 25
  // Conferences whose bit is set in each of the five flag sets (set 5:
  // selected for scanning; set 3 "0" with set 4 "1": locked out).
  std::vector<int32_t> flagSet1{};
  std::vector<int32_t> flagSet2{};
  std::vector<int32_t> flagSet3{};
  std::vector<int32_t> flagSet4{};
  std::vector<int32_t> flagSet5{};
  std::map<int32_t, int32_t> lastRead{};  // conference -> last-message-read pointer
  // The user's record in the users information file; by default the user's
  // own position (its users-file record number).
  std::optional<int32_t> usersInfoRecord{};
  std::optional<std::string> indexName{};  // the name in the index; by default `name`
  bool indexed = true;                     // false: no index entry
  // The flags byte at offset 100 of the user's record: bit 0 "changed by
  // another program", bit 2 "has mail"; written with `filler` too.
  uint8_t flags = 0;
  UserProfile profile{};
};

struct IndexEntrySpec {
  uint16_t recordNumber = 0;
  std::string name{};
};

// An application (a door or PPE) that keeps bytes of its own in every user's
// record of the users information file, after the conference area. A 34-byte
// header after the file's header describes it: name, version, the bytes it
// keeps, a keyword, and where in the record they lie.
struct UsersInfoApplication {
  std::string name{};  // at most 15 characters, 0x00-padded
  uint16_t version = 100;
  uint16_t userBytes = 0;
  std::string keyword{};  // at most 9 characters, 0x00-padded
};

struct UsersInfoLayout {
  // Bytes of each record before the conference area: the BBS's static user
  // record of version 15 (name, messages read, messages left) is 33.
  uint16_t userFixedSize = 33;
  // One header each after the file's header; their bytes follow one another
  // after the conference area of every record.
  std::vector<UsersInfoApplication> applications = {
      {.name = "QMAIL", .version = 410, .userBytes = 4, .keyword = "QMAIL"},
      {.name = "TIMEBANK", .version = 200, .userBytes = 2, .keyword = "BANK"}};
  // The header's conference count (offset 2) and area size (offset 6), as the
  // BBS writes them; false leaves both zero, as older tools do.
  bool layoutInHeader = true;
};

enum class NameCase {
  kAsReferenced,  // every name on disk exactly as the program asks for it
  kUpper,         // every name below the root in upper case ("PCB/CNAMES.ADD")
  kLower,         // every name below the root in lower case ("pcb/cnames.@@@")
  kCapitalized,   // each name's first letter upper case, the rest lower ("Pcb/Cnames.add")
};

struct BbsSpec {
  std::vector<ConferenceSpec> conferences{};  // conference n is conferences[n]
  std::vector<UserSpec> users{};              // users-file record r is users[r - 1]; 1 is the sysop
  // When given, these entries make the user name index instead of those of
  // `users`: each in the file its name selects, in the order given.
  std::optional<std::vector<IndexEntrySpec>> userIndex{};
  UsersInfoLayout usersInfo{};
  int16_t maxMessageLines = 99;  // line 109
  std::optional<char> drive{};   // upper-case letter: DOS paths on that drive
  NameCase diskNames = NameCase::kAsReferenced;
  // A "foreign" board: PCBOARD.DAT line 208 holds -1 (YES), and message
  // lines and extended headers end with CR instead of 0xE3. PCBOARD.DAT then
  // has at least 208 lines.
  bool foreignBoard = false;
  // Lines of PCBOARD.DAT: every line of version 15.22, or fewer for a file
  // cut short. Below 208, the file has no line 208 (an ordinary board), as
  // one of a version before 15.0.
  int configLineCount = kPcboardDatLines;
  // Line 1, the version identification.
  std::string configVersion = "*** PCBoard Version 15.22 data file ***";
  std::string boardName = "QUILLPCB TEST BOARD";  // line 94
  std::string qwkPacketName = "QTEST";            // line 251
  // The uninterpreted bytes of user records, users information records and
  // application headers hold a pattern instead of real values (see above).
  bool filler = false;
  // Lines of PCBOARD.DAT (from 1) that replace what the tree puts there. The
  // tree's paths and config() do not follow such replacements.
  std::map<int, std::string> configLines{};
};

class BbsTree {
 public:
  // Builds the BBS in a fresh temporary directory, removed with the tree.
  explicit BbsTree(const BbsSpec& spec);
  // Builds the BBS below `root`, which is left in place.
  BbsTree(const std::string& root, const BbsSpec& spec);

  const BbsSpec& spec() const { return spec_; }
  // The host directory below which the tree lies (drive C: in DOS form).
  const std::string& root() const { return root_; }

  // BbsConfig as start-up leaves it: the paths and the line separator from
  // PCBOARD.DAT (both directories ending in "\"), and the work directory as
  // home directory.
  BbsConfig config() const;
  // PCBDAT naming PCBOARD.DAT, and the drive mapping in DOS form.
  std::map<std::string, std::string> environment() const;

  // Paths as the BBS's files write them, after normalisation.
  std::string BbsPath(std::string_view relative) const;  // e.g. BbsPath("PCB\\USERS")
  std::string MessageBaseBbsPath(int32_t conference) const;

  // Host paths of the files on disk.
  std::string HostPathOf(std::string_view bbsPath) const;
  std::string ConfigFile() const;
  std::string MainConferenceFile() const;  // .@@@
  std::string AddConferenceFile() const;   // .add
  std::string UsersFile() const;
  std::string UsersInfoFile() const;
  std::string UserIndexFile(std::string_view fileName) const;  // e.g. "pcbndx.M"
  std::string MessageBaseFile(int32_t conference) const;
  std::string MessageIndexFile(int32_t conference) const;
  std::string WorkDir() const;

  // Width of one flag set in the users information file for this tree's
  // conference count, and where a user record's conference area starts.
  int32_t FlagSetWidth() const;
  int64_t UsersInfoAreaOffset(int32_t usersInfoRecord) const;
  // Byte offset of message `number`'s header in its conference's base.
  int64_t MessagePosition(int32_t conference, int32_t number) const;

 private:
  void Build();
  void WriteConfig() const;
  void WriteConferenceFiles() const;
  void WriteConferenceNamesText() const;
  void WriteUsersFile() const;
  void WriteUsersInfoFile() const;
  void WriteUserIndex() const;
  void WriteMessageBase(int32_t conference);
  std::string UserRecordBytes(const UserSpec& user, int32_t usersInfoRecord, int64_t start) const;
  std::string UsersInfoRecordBytes(const UserSpec* user, int64_t start) const;
  char LineSeparator() const;
  std::string MessageBaseField(int32_t conference) const;
  int64_t UsersInfoAreaSize() const;
  int64_t UsersInfoRecordSize() const;
  std::string AttachmentField() const;
  void Write(const std::string& bbsPath, const std::string& bytes) const;

  std::unique_ptr<TempDir> temp_dir_;
  std::string root_;
  BbsSpec spec_;
  // Header positions of each conference's messages, in number order.
  std::map<int32_t, std::vector<int64_t>> positions_;
};

}  // namespace quill

#endif  // QUILLPCB_SAMPLE_BBS_TREE_H_
