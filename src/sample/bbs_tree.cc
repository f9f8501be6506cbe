/*
 * Builds a sample BBS on the host's disk from a BbsSpec, either in a new TempDir or under a given
 * root. It writes PCBOARD.DAT, the conference files, CNAMES, the users file, the users information
 * file, the user index and one message base per named conference. Paths are first made as the BBS
 * would name them, through BbsPath with a drive letter or the root and backslashes. HostPathOf
 * maps them back to host paths and applies the spec's name case. WriteMessageBase records each
 * message's offset in positions_, which MessagePosition reads later.
 */
#include "sample/bbs_tree.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "bbs/field_text.h"
#include "bbs/users.h"
#include "msgbase/block_count.h"
#include "msgbase/day_number.h"
#include "msgbase/extended_header.h"
#include "msgbase/index_record.h"
#include "msgbase/line_separator.h"
#include "msgbase/little_endian.h"
#include "msgbase/mbf_double.h"
#include "msgbase/mbf_number.h"
#include "msgbase/mbf_single.h"
#include "msgbase/message_base_header.h"
#include "msgbase/message_header.h"
#include "platform/ascii_case.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// Fixed record lengths: records are built at these sizes and fields are Put at offsets inside
// them.
constexpr size_t kMainRecordLength = 548;
constexpr size_t kAddRecordLength = 256;
constexpr size_t kUserRecordLength = 400;
// The users information file opens with a 16-byte header, followed by one 34-byte entry per
// application. 34 is 15 + 2 + 2 + 2 + 9 + 4 as WriteUsersInfoFile builds it.
constexpr int64_t kInfoHeaderLength = 16;
constexpr int64_t kInfoExtraEntryLength = 34;
// Conferences 0 to 39 keep their flag bits and last-read pointers in the users file record. Higher
// ones live only in the conference area of the users information file.
constexpr int32_t kUsersFileConferences = 40;
// The users information file's format: the BBS's version 15.0.
constexpr int32_t kUsersInfoVersion = 150;
// Line 208 of PCBOARD.DAT: a "foreign" board, whose message lines end with CR.
constexpr int kForeignBoardLine = 208;
// Names are padded or cut to 25 bytes in user records, info records and index entries alike.
constexpr size_t kNameLength = 25;

// Bytes the program does not interpret: a pattern that differs from place to
// place, so that a stray write shows.
char Filler(int64_t offset) { return static_cast<char>(0x40 + offset % 61); }

// Each byte depends on its absolute file offset, start + i, so records placed at different offsets
// get different filler.
std::string FillerBytes(int64_t start, size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = Filler(start + static_cast<int64_t>(i));
  return bytes;
}

// `text` cut to `width` bytes or padded with `pad`.
std::string Field(std::string_view text, size_t width, char pad) {
  // substr clamps to the text's length and resize pads. Field("AB", 4, ' ') gives "AB  ", and
  // Field("ABCDEF", 4, ' ') gives "ABCD".
  std::string field(text.substr(0, width));
  field.resize(width, pad);
  return field;
}

void Put(std::string& record, size_t offset, std::string_view bytes) {
  // Replaces exactly bytes.size() bytes at offset, so the record keeps its length while the field
  // lies inside it.
  record.replace(offset, bytes.size(), bytes);
}

std::string Int16Bytes(int16_t value) {
  uint8_t bytes[2];
  EncodeInt16(value, bytes);
  return {reinterpret_cast<const char*>(bytes), 2};
}

std::string Int32Bytes(int32_t value) {
  uint8_t bytes[4];
  EncodeInt32(value, bytes);
  return {reinterpret_cast<const char*>(bytes), 4};
}

std::string Word16Bytes(int32_t value) {
  auto bytes = EncodeWord16(value);
  return {reinterpret_cast<const char*>(bytes.data()), 2};
}

std::string MbfBytes(int32_t value) {
  std::optional<MbfSingle> mbf = EncodeMbfInteger(value);
  // Throws instead of writing a number that has no MBF single form, so an impossible pointer fails
  // while the tree is built.
  if (!mbf) throw std::invalid_argument("no MBF form for " + std::to_string(value));
  return {reinterpret_cast<const char*>(mbf->data()), 4};
}

std::string MbfDoubleBytes(double value) {
  std::optional<MbfDouble> mbf = EncodeMbfDouble(value);
  if (!mbf) throw std::invalid_argument("no MBF form for " + std::to_string(value));
  return {reinterpret_cast<const char*>(mbf->data()), 8};
}

// A date field of the users file: "YYMMDD", six digits.
std::string DateField(const std::string& yymmdd) {
  // Checks only for six digits: "991231" passes and "99-12-31" throws.
  if (yymmdd.size() != 6 || yymmdd.find_first_not_of("0123456789") != std::string::npos) {
    throw std::invalid_argument("not a YYMMDD date: " + yymmdd);
  }
  return yymmdd;
}

// The host file `host_path`, created (with missing directories) or emptied.
std::ofstream OpenHostFile(const std::string& host_path) {
  // Missing directories are made first, and trunc empties an existing file so no old bytes remain
  // after the new content.
  fs::create_directories(fs::path(host_path).parent_path());
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + host_path);
  return out;
}

void SetBit(std::string& record, size_t offset, int32_t c) {
  // Sets only bit c % 8; the caller chooses the byte from c / 8. Conference 10 sets bit 2 of the
  // second byte of its set.
  record[offset] = static_cast<char>(static_cast<uint8_t>(record[offset]) | (1u << (c % 8)));
}

// The flags of a conference's main record at offsets 14 to 19: public,
// auto-rejoin, view members, private uploads, every message private, echo
// mail.
constexpr size_t kMainRecordFlags = 6;
// forceEcho also sets the echo flag. A forced-echo conference therefore reads as echo mail in both
// the binary record and CNAMES.
std::array<char, kMainRecordFlags> MainRecordFlags(const ConferenceSpec& spec) {
  return {
      static_cast<char>(spec.publicConference), static_cast<char>(spec.autoRejoin),
      static_cast<char>(spec.viewMembers),      static_cast<char>(spec.privateUploads),
      static_cast<char>(spec.privateMessages),  static_cast<char>(spec.echoMail || spec.forceEcho)};
}

char LowerAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text`, a relative path with "/" separators, in the case of `name_case`.
std::string WithCase(std::string text, NameCase name_case) {
  // kCapitalized upper-cases the first letter and each letter after '/', so "pcb/work" becomes
  // "Pcb/Work". kUpper raises every letter and any other case lowers every letter.
  if (name_case == NameCase::kAsReferenced) return text;
  bool starts_name = true;
  for (char& c : text) {
    const bool upper =
        name_case == NameCase::kUpper || (name_case == NameCase::kCapitalized && starts_name);
    c = upper ? UpperAsciiLetter(c) : LowerAsciiLetter(c);
    starts_name = c == '/';
  }
  return text;
}

// The record's bytes as a string.
template <typename Record>
std::string Encoded(const Record& record) {
  std::string bytes(Record::kEncodedLength, '\0');
  record.EncodeTo(reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

MbfSingle Mbf(int32_t value) {
  MbfSingle field{};
  if (!SetMbfNumber(field, value)) throw std::invalid_argument("no MBF form for a number");
  return field;
}

uint8_t ExtendedFlag(std::string_view function) {
  // Both to-functions map to the same flag, and any other function adds no bit to the header.
  if (function == kExtendedTo || function == kExtendedTo2) return kExtendedFlagTo;
  if (function == kExtendedSubject) return kExtendedFlagSubject;
  if (function == kExtendedAttach) return kExtendedFlagAttach;
  return 0;
}

// Message k of a conference: header block, extended headers, lines, padding;
// lines and extended headers end with `separator`.
std::string EncodeMessage(const MessageSpec& spec, int32_t number, char separator,
                          IndexRecord& index) {
  std::string text;
  MessageHeader header;
  for (const ExtendedHeaderSpec& extended : spec.extendedHeaders) {
    text += Encoded(BuildExtendedHeader(extended.function, extended.description, separator));
    header.extendedFlags |= ExtendedFlag(extended.function);
  }
  for (const std::string& line : spec.lines) text += line + separator;
  // Only the lines are measured here. The extended headers' fixed length is subtracted because
  // ComputeMessageBlocks is given their count separately.
  const size_t line_bytes =
      text.size() - spec.extendedHeaders.size() * ExtendedHeader::kEncodedLength;
  std::optional<MessageBlocks> blocks =
      ComputeMessageBlocks(spec.extendedHeaders.size(), line_bytes);
  if (!blocks) throw std::invalid_argument("message longer than 255 blocks");
  // The padding that ComputeMessageBlocks asks for is appended as blanks after the last line.
  text.append(blocks->padding, ' ');

  header.status = static_cast<uint8_t>(spec.status);
  header.messageNumber = Mbf(number);
  header.referenceNumber = Mbf(spec.referenceNumber);
  header.blockCount = blocks->blockCount;
  header.date.Set(spec.date);
  header.time.Set(spec.time);
  header.toName.Set(spec.toName);
  header.readDate = Mbf(spec.replyDate);
  // Text fields the BBS fills with blanks: no reply, no password.
  header.readTime.fill(' ');
  std::copy_n(spec.replyTime.begin(), std::min(spec.replyTime.size(), header.readTime.size()),
              header.readTime.begin());
  header.replyStatus = static_cast<uint8_t>(spec.replyStatus);
  header.fromName.Set(spec.fromName);
  header.subject.Set(spec.subject);
  header.password.fill(' ');
  std::copy_n(spec.password.begin(), std::min(spec.password.size(), header.password.size()),
              header.password.begin());
  if (spec.deleted) header.activeFlag = 0xE2;
  header.echoFlag = spec.echo ? 'E' : ' ';

  index.messageNumber = number;
  index.toName.Set(spec.toName);
  index.fromName.Set(spec.fromName);
  index.status = static_cast<uint8_t>(spec.status);
  const std::string& date = spec.date;
  // The date is read from positions 0-1, 3-4 and 6-7, skipping the separators: "12-31-99" reaches
  // DateToJulianDay as "123199".
  index.dateDay = static_cast<uint16_t>(
      DateToJulianDay(date.substr(0, 2) + date.substr(3, 2) + date.substr(6, 2)));
  // The header block goes first, then the extended headers, lines and padding gathered in text.
  return Encoded(header) + text;
}

}  // namespace

BbsTree::BbsTree(const BbsSpec& spec)
    : temp_dir_(std::make_unique<TempDir>()), root_(temp_dir_->path()), spec_(spec) {
  // Build runs inside the constructor, so a BbsTree that exists has all its files written.
  Build();
}

BbsTree::BbsTree(const std::string& root, const BbsSpec& spec) : root_(root), spec_(spec) {
  Build();
}

void BbsTree::Build() {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  WriteConfig();
  WriteConferenceFiles();
  WriteConferenceNamesText();
  WriteUsersFile();
  WriteUsersInfoFile();
  WriteUserIndex();
  // The work and attachment directories are created even though no file is written there. The
  // attachment field is first resolved against the work directory by NormalizePath.
  fs::create_directories(HostPathOf(config().workDir));
  fs::create_directories(HostPathOf(NormalizePath(AttachmentField(), config().workDir)));
  // Message bases go last, one per conference index; WriteMessageBase itself skips unnamed ones.
  for (int32_t c = 0; c < static_cast<int32_t>(spec_.conferences.size()); ++c) {
    WriteMessageBase(c);
  }
}

// ---------------------------------------------------------------------------
// Paths

std::string BbsTree::BbsPath(std::string_view relative) const {
  // With drive C, paths read "C:\PCB\...". Without a drive they are root_ plus a backslash, e.g.
  // "/tmp/x\PCB\USERS", and HostPathOf turns the backslashes back into slashes.
  if (spec_.drive) return std::string(1, *spec_.drive) + ":\\" + std::string(relative);
  return root_ + "\\" + std::string(relative);
}

BbsConfig BbsTree::config() const {
  BbsConfig config;
  config.configPath = BbsPath("PCB\\PCBOARD.DAT");
  config.userIndexDir = BbsPath("PCB\\INDEX\\");
  config.usersFile = BbsPath("PCB\\USERS");
  config.conferenceNamesFile = BbsPath("PCB\\CNAMES");
  // A limit of 0 in the spec means 32000 lines.
  config.maxMessageLines = spec_.maxMessageLines == 0 ? int16_t{32000} : spec_.maxMessageLines;
  config.workDir = BbsPath("PCB\\WORK\\");
  config.usersInfoFile = BbsPath("PCB\\USERS.INF");
  config.lineSeparator = LineSeparator();
  config.homeDir = config.workDir;
  return config;
}

std::map<std::string, std::string> BbsTree::environment() const {
  std::map<std::string, std::string> variables{{"PCBDAT", config().configPath}};
  // The variable is named after the spec's drive letter, e.g. QUILLPCB_DRIVE_C, and holds the
  // root.
  if (spec_.drive) variables[std::string("QUILLPCB_DRIVE_") + *spec_.drive] = root_;
  return variables;
}

std::string BbsTree::HostPathOf(std::string_view bbsPath) const {
  std::string path(bbsPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string relative;
  if (spec_.drive) {
    // A drive path must start with the tree's letter in either case, then a colon. "c:/PCB/USERS"
    // leaves "/PCB/USERS".
    if (path.size() < 2 || UpperAsciiLetter(path[0]) != *spec_.drive || path[1] != ':') {
      throw std::invalid_argument("not on the tree's drive: " + std::string(bbsPath));
    }
    relative = path.substr(2);
  } else {
    // The path must equal the root or continue with "/", so root "/tmp/a" does not accept
    // "/tmp/ab/USERS".
    if (!path.starts_with(root_) || (path.size() > root_.size() && path[root_.size()] != '/')) {
      throw std::invalid_argument("not below the tree's root: " + std::string(bbsPath));
    }
    relative = path.substr(root_.size());
  }
  // relative_path drops the leading "/" and lexically_normal folds "." and "..".
  // "/PCB/WORK/../ATTACH/" becomes "PCB/ATTACH/".
  relative = fs::path(relative).relative_path().lexically_normal().generic_string();
  // A path still starting with ".." after folding would leave the tree, so it throws.
  if (relative.starts_with("..")) throw std::invalid_argument("above the root: " + path);
  return root_ + "/" + WithCase(relative, spec_.diskNames);
}

std::string BbsTree::MessageBaseField(int32_t conference) const {
  const ConferenceSpec& spec = spec_.conferences.at(static_cast<size_t>(conference));
  // An explicit field takes precedence. An unnamed conference has no base, and any other gets
  // MSGS\CONFn. That path is absolute on a drive, and otherwise relative to the work directory,
  // e.g. "..\MSGS\CONF3".
  if (spec.messageBaseField) return *spec.messageBaseField;
  if (spec.name.empty()) return "";
  std::string relative = "MSGS\\CONF" + std::to_string(conference);
  return spec_.drive ? BbsPath("PCB\\" + relative) : "..\\" + relative;
}

std::string BbsTree::AttachmentField() const {
  return spec_.drive ? BbsPath("PCB\\ATTACH\\") : "..\\ATTACH\\";
}

std::string BbsTree::MessageBaseBbsPath(int32_t conference) const {
  // The field passes through its 32-byte record width with NUL padding and FieldText, so a long
  // base path is cut exactly as the conference record stores it.
  return NormalizePath(FieldText(Field(MessageBaseField(conference), 32, '\0')), config().workDir);
}

std::string BbsTree::ConfigFile() const { return HostPathOf(config().configPath); }
std::string BbsTree::MainConferenceFile() const {
  // The main conference records go in CNAMES.@@@ and the additional ones in CNAMES.add.
  return HostPathOf(config().conferenceNamesFile + ".@@@");
}
std::string BbsTree::AddConferenceFile() const {
  return HostPathOf(config().conferenceNamesFile + ".add");
}
std::string BbsTree::UsersFile() const { return HostPathOf(config().usersFile); }
std::string BbsTree::UsersInfoFile() const { return HostPathOf(config().usersInfoFile); }
std::string BbsTree::UserIndexFile(std::string_view fileName) const {
  return HostPathOf(config().userIndexDir + std::string(fileName));
}
std::string BbsTree::MessageBaseFile(int32_t conference) const {
  return HostPathOf(MessageBaseBbsPath(conference));
}
std::string BbsTree::MessageIndexFile(int32_t conference) const {
  return HostPathOf(MessageBaseBbsPath(conference) + ".idx");
}
std::string BbsTree::WorkDir() const { return HostPathOf(config().workDir); }

void BbsTree::Write(const std::string& bbsPath, const std::string& bytes) const {
  WriteHostFile(HostPathOf(bbsPath), bytes);
}

// ---------------------------------------------------------------------------
// PCBOARD.DAT and the conference files

char BbsTree::LineSeparator() const {
  return static_cast<char>(spec_.foreignBoard ? kForeignLineSeparator : kLineSeparator);
}

void BbsTree::WriteConfig() const {
  const BbsConfig paths = config();
  // The highest conference index is the last index, or 0 when there are no conferences.
  const auto highest = std::max<int32_t>(0, static_cast<int32_t>(spec_.conferences.size()) - 1);
  std::vector<std::string> lines =
      PcboardDatLines({.version = spec_.configVersion,
                       .boardName = spec_.boardName,
                       .qwkPacketName = spec_.qwkPacketName,
                       .highestConference = highest,
                       .maxMessageLines = spec_.maxMessageLines,
                       .foreignBoard = spec_.foreignBoard,
                       .paths = paths,
                       .pathOf = [this](std::string_view relative) { return BbsPath(relative); }});
  for (const auto& [number, text] : spec_.configLines) {
    if (number < 1) throw std::invalid_argument("no PCBOARD.DAT line " + std::to_string(number));
    if (static_cast<size_t>(number) > lines.size()) lines.resize(static_cast<size_t>(number));
    lines[static_cast<size_t>(number) - 1] = text;
  }
  // The final count is configLineCount, at least 208 for a foreign board. A shorter list is padded
  // with "0" lines and a longer one is cut.
  const int lineCount = spec_.foreignBoard ? std::max(spec_.configLineCount, kForeignBoardLine)
                                           : spec_.configLineCount;
  lines.resize(static_cast<size_t>(lineCount), "0");
  std::string content;
  // Every line ends with CR LF, the last one included.
  for (const std::string& line : lines) content += line + "\r\n";
  Write(paths.configPath, content);
}

void BbsTree::WriteConferenceFiles() const {
  // The main file starts with its record length as a 16-bit value, then one 548-byte record per
  // conference. The add file has no such prefix.
  std::string main = Int16Bytes(static_cast<int16_t>(kMainRecordLength));
  std::string add;
  for (int32_t c = 0; c < static_cast<int32_t>(spec_.conferences.size()); ++c) {
    const ConferenceSpec& spec = spec_.conferences[static_cast<size_t>(c)];
    std::string record(kMainRecordLength, '\0');
    Put(record, 0, Field(spec.name, 14, '\0'));
    // An unnamed conference keeps all six flags zero.
    if (!spec.name.empty()) {
      const std::array<char, kMainRecordFlags> flags = MainRecordFlags(spec);
      std::copy(flags.begin(), flags.end(), record.begin() + 14);
    }
    // An explicit base field is padded with blanks and a derived one with NULs.
    Put(record, 27, Field(MessageBaseField(c), 32, spec.messageBaseField ? ' ' : '\0'));
    main += record;

    std::string extra(kAddRecordLength, '\0');
    extra[0] = static_cast<char>(spec.forceEcho);
    extra[1] = static_cast<char>(spec.readOnly);
    // A conference's own attachment field takes precedence. Otherwise a named conference gets the
    // shared ATTACH path and an unnamed one an empty field.
    std::string attachment =
        spec.attachmentField.value_or(spec.name.empty() ? "" : AttachmentField());
    Put(extra, 54, Field(attachment, 32, '\0'));
    extra[125] = static_cast<char>(spec.longToNames);
    extra[127] = static_cast<char>(spec.conferenceType);
    Put(extra, 208, Field(spec.nameContinuation, 48, '\0'));
    add += extra;
  }
  Write(config().conferenceNamesFile + ".@@@", main);
  Write(config().conferenceNamesFile + ".add", add);
}

// The text file CNAMES, which the sysop's setup program writes beside the
// conference files for utilities of the older format: 33 lines for each
// conference from 0 to the highest, each ending CR LF, YES as -1 and NO as
// 0. It says what the binary records say; their fields that the tree leaves
// zero (additional security and time, message blocks, the menus and lists)
// are 0 or empty here too.
void BbsTree::WriteConferenceNamesText() const {
  std::string text;
  for (int32_t c = 0; c < static_cast<int32_t>(spec_.conferences.size()); ++c) {
    const ConferenceSpec& spec = spec_.conferences[static_cast<size_t>(c)];
    const std::array<char, kMainRecordFlags> flags =
        spec.name.empty() ? std::array<char, kMainRecordFlags>{} : MainRecordFlags(spec);
    const auto yes_no = [&](size_t flag) -> std::string { return flags[flag] != 0 ? "-1" : "0"; };
    const std::string base =
        spec.name.empty() ? "" : FieldText(Field(MessageBaseField(c), 32, '\0'));
    // Lines 1-10: name; auto-rejoin, view members, private uploads, private
    // messages, echo mail; additional security, additional time, message
    // blocks; the message base.
    const std::vector<std::string> lines = {
        FieldText(Field(spec.name, 14, '\0')), yes_no(1), yes_no(2), yes_no(3), yes_no(4),
        yes_no(5), "0", "0", "0", base,
        // 11-19: users and sysop menus, news; public and private uploads:
        // sort, DIR file, location.
        "", "", "", "0", "", "", "0", "", "",
        // 20-23: public conference, doors menu, DOORS.LST, required security.
        yes_no(0), "", "", "0",
        // 24-33: the menus and lists of bulletins, scripts and file
        // directories, each pair followed by an empty line; DLPATH.LST.
        "", "", "", "", "", "", "", "", "", ""};
    for (const std::string& line : lines) text += line + "\r\n";
  }
  Write(config().conferenceNamesFile, text);
}

// ---------------------------------------------------------------------------
// Users

int32_t BbsTree::FlagSetWidth() const {
  // Bytes per flag set, one bit per conference and at least 5: 40 conferences need 5, and 41 need
  // (41 + 7) / 8 = 6.
  return std::max<int32_t>(5, (static_cast<int32_t>(spec_.conferences.size()) + 7) / 8);
}

int64_t BbsTree::UsersInfoAreaSize() const {
  const int32_t pointers =
      std::max<int32_t>(0, static_cast<int32_t>(spec_.conferences.size()) - kUsersFileConferences);
  // Five flag sets of n bytes, less 15 bytes that the users file already holds for sets 3 to 5.
  // Add 4 bytes per pointer beyond conference 39: 41 conferences give 5*6 - 15 + 4 = 19.
  return 5 * FlagSetWidth() - 15 + 4 * pointers;
}

int64_t BbsTree::UsersInfoRecordSize() const {
  int64_t applicationBytes = 0;
  for (const UsersInfoApplication& application : spec_.usersInfo.applications) {
    applicationBytes += application.userBytes;
  }
  return spec_.usersInfo.userFixedSize + UsersInfoAreaSize() + applicationBytes;
}

int64_t BbsTree::UsersInfoAreaOffset(int32_t usersInfoRecord) const {
  // Records are numbered from 1. Record r's area starts after the header, the application entries,
  // r - 1 whole records and record r's fixed part.
  return kInfoHeaderLength +
         kInfoExtraEntryLength * static_cast<int64_t>(spec_.usersInfo.applications.size()) +
         UsersInfoRecordSize() * (usersInfoRecord - 1) + spec_.usersInfo.userFixedSize;
}

// The user's record of the users file, starting at byte `start` of the file:
// the fields the program reads and writes from the user's description, and
// the rest as the BBS keeps it (or the filler).
std::string BbsTree::UserRecordBytes(const UserSpec& user, int32_t usersInfoRecord,
                                     int64_t start) const {
  std::string record;
  // In filler mode only the fields written from here to the end replace the pattern: name, flags,
  // flag sets, pointers and info record number.
  if (spec_.filler) {
    record = FillerBytes(start, kUserRecordLength);
  } else {
    const UserProfile& profile = user.profile;
    record.assign(kUserRecordLength, '\0');
    Put(record, 25, Field(profile.city, 24, ' '));
    // No password: the sample sets none, as it shows no secret.
    Put(record, 49, Field("", 12, ' '));
    Put(record, 61, Field(profile.phone, 13, ' '));
    Put(record, 74, Field(profile.phone, 13, ' '));
    Put(record, 87, DateField(profile.lastDateOn));
    Put(record, 93, Field(profile.lastTimeOn, 5, ' '));
    record[98] = 'N';                                 // expert mode off
    record[99] = 'Z';                                 // Zmodem
    Put(record, 101, DateField(profile.lastDateOn));  // last file directory scan
    record[107] = static_cast<char>(profile.securityLevel);
    Put(record, 108, Word16Bytes(profile.timesOn));
    record[110] = 23;  // page length
    Put(record, 111, Word16Bytes(profile.uploads));
    Put(record, 113, Word16Bytes(profile.downloads));
    Put(record, 115, MbfDoubleBytes(0));  // bytes downloaded today
    Put(record, 123, Field(profile.comment, 30, ' '));
    Put(record, 153, Field("", 30, ' '));  // the sysop's comment
    Put(record, 183, Word16Bytes(0));      // minutes on today
    Put(record, 185, "000000");            // registration never expires
    record[191] = static_cast<char>(profile.securityLevel);
    // Clamped to 255 for the one-byte field, while the 16-bit field at 398 holds the full number.
    record[192] = static_cast<char>(std::min<uint16_t>(profile.lastConference, 255));
    Put(record, 208, MbfDoubleBytes(profile.bytesDownloaded));
    Put(record, 216, MbfDoubleBytes(profile.bytesUploaded));
    record[224] = 'N';  // not marked for deletion
    Put(record, 398, Word16Bytes(profile.lastConference));
  }
  Put(record, 0, Field(user.name, kNameLength, ' '));
  record[UserRecord::kFlagsOffset] = static_cast<char>(user.flags);
  // The flag sets and pointers are zeroed even over filler, so conferences not listed read as 0.
  Put(record, 193, std::string(15, '\0'));
  Put(record, 225, std::string(160, '\0'));
  const std::vector<int32_t>* sets[] = {&user.flagSet3, &user.flagSet4, &user.flagSet5};
  for (size_t set = 0; set < 3; ++set) {
    for (int32_t c : *sets[set]) {
      // Only conferences 0 to 39 get bits here, at byte 193 + 5*set + c/8. Conference 12 in
      // flagSet4 is bit 4 of byte 199.
      if (c >= 0 && c < kUsersFileConferences) SetBit(record, 193 + 5 * set + c / 8, c);
    }
  }
  for (const auto& [c, pointer] : user.lastRead) {
    // Each pointer takes four MBF bytes at 225 + 4c, so conference 2 sits at 233.
    if (c >= 0 && c < kUsersFileConferences) Put(record, 225 + 4 * c, MbfBytes(pointer));
  }
  Put(record, 385, Int32Bytes(usersInfoRecord));
  return record;
}

void BbsTree::WriteUsersFile() const {
  std::string users;
  for (size_t i = 0; i < spec_.users.size(); ++i) {
    const UserSpec& user = spec_.users[i];
    // Without an explicit record, user i links to info record i + 1. The current file size is this
    // record's start, which drives the filler pattern.
    users += UserRecordBytes(user, user.usersInfoRecord.value_or(static_cast<int32_t>(i) + 1),
                             static_cast<int64_t>(users.size()));
  }
  Write(config().usersFile, users);
}

// A record of the users information file, starting at byte `start` of the
// file, for `user` (none: a record no user leads to): the fixed part with the
// user's name, a conference area of zeros, the applications' bytes of zero;
// or the filler with a zero conference area.
std::string BbsTree::UsersInfoRecordBytes(const UserSpec* user, int64_t start) const {
  const auto record_size = static_cast<size_t>(UsersInfoRecordSize());
  const size_t fixed = spec_.usersInfo.userFixedSize;
  std::string record =
      spec_.filler ? FillerBytes(start, record_size) : std::string(record_size, '\0');
  // The name and two 32-bit counts need 33 fixed bytes, so a smaller fixed part stays all zero.
  if (!spec_.filler && user != nullptr && fixed >= kNameLength + 8) {
    Put(record, 0, Field(user->name, kNameLength, ' '));
    Put(record, kNameLength, Int32Bytes(user->profile.messagesRead));
    Put(record, kNameLength + 4, Int32Bytes(user->profile.messagesLeft));
  }
  Put(record, fixed, std::string(static_cast<size_t>(UsersInfoAreaSize()), '\0'));
  return record;
}

void BbsTree::WriteUsersInfoFile() const {
  const auto conference_count = static_cast<int32_t>(spec_.conferences.size());
  const int32_t n = FlagSetWidth();
  const UsersInfoLayout& layout = spec_.usersInfo;
  const auto record_size = static_cast<size_t>(UsersInfoRecordSize());
  const auto area_size = static_cast<size_t>(UsersInfoAreaSize());

  std::string info(static_cast<size_t>(kInfoHeaderLength), '\0');
  Put(info, 0, Word16Bytes(kUsersInfoVersion));
  // Conference count and area size go in the header only when the layout asks. Fixed size,
  // application count and record size are always written.
  if (layout.layoutInHeader) {
    Put(info, 2, Word16Bytes(conference_count));
    Put(info, 6, Int32Bytes(static_cast<int32_t>(area_size)));
  }
  Put(info, 4, Word16Bytes(layout.userFixedSize));
  Put(info, 10, Word16Bytes(static_cast<int32_t>(layout.applications.size())));
  Put(info, 12, Int32Bytes(static_cast<int32_t>(record_size)));
  // Each application's bytes follow the conference area and those of the
  // applications before it.
  int64_t offset = layout.userFixedSize + static_cast<int64_t>(area_size);
  for (const UsersInfoApplication& application : layout.applications) {
    std::string entry;
    if (spec_.filler) {
      // A filler entry is keyed to its own offset in the file, so each entry's pattern differs.
      entry = FillerBytes(static_cast<int64_t>(info.size()), kInfoExtraEntryLength);
    } else {
      // Name 15, version 2, user bytes 2, a zero word 2, keyword 9, then the 32-bit offset of the
      // application's bytes in the record.
      entry = Field(application.name, 15, '\0') + Word16Bytes(application.version) +
              Word16Bytes(application.userBytes) + Word16Bytes(0) +
              Field(application.keyword, 9, '\0') + Int32Bytes(static_cast<int32_t>(offset));
    }
    info += entry;
    offset += application.userBytes;
  }
  // Each user's record, where the users file leads to it.
  const auto record_count = static_cast<int32_t>(spec_.users.size());
  // Indexed by record number from 1, with slot 0 unused. Records no user names get a nameless
  // record. When two users name one record the later user wins, and numbers outside 1 to count are
  // ignored.
  std::vector<const UserSpec*> owners(static_cast<size_t>(record_count) + 1, nullptr);
  for (size_t i = 0; i < spec_.users.size(); ++i) {
    const int32_t record = spec_.users[i].usersInfoRecord.value_or(static_cast<int32_t>(i) + 1);
    if (record >= 1 && record <= record_count)
      owners[static_cast<size_t>(record)] = &spec_.users[i];
  }
  // One record is written per user, whichever records the users point to.
  for (int32_t record = 1; record <= record_count; ++record) {
    info += UsersInfoRecordBytes(owners[static_cast<size_t>(record)],
                                 static_cast<int64_t>(info.size()));
  }

  for (size_t i = 0; i < spec_.users.size(); ++i) {
    const UserSpec& user = spec_.users[i];
    const int32_t record = user.usersInfoRecord.value_or(static_cast<int32_t>(i) + 1);
    if (record < 1 || record > record_count) continue;
    const auto area = static_cast<size_t>(UsersInfoAreaOffset(record));
    // Conferences below first are skipped because the users file holds them. A higher one lands in
    // byte c/8 - first/8 of its set: with first 40, conference 45 is byte 0, bit 5. Anything at 8n
    // or above throws.
    auto set_bits = [&](const std::vector<int32_t>& conferences, int64_t set_offset,
                        int32_t first) {
      for (int32_t c : conferences) {
        if (c < 0 || c >= 8 * n) throw std::invalid_argument("conference outside the flag sets");
        if (c < first) continue;
        SetBit(info,
               area + static_cast<size_t>(set_offset) + static_cast<size_t>(c / 8 - first / 8), c);
      }
    };
    set_bits(user.flagSet1, 0, 0);
    set_bits(user.flagSet2, n, 0);
    set_bits(user.flagSet3, 2 * n, kUsersFileConferences);
    // Sets 3 to 5 take n - 5 bytes each in this area, hence their offsets 2n, 3n - 5 and 4n - 10.
    set_bits(user.flagSet4, 3 * n - 5, kUsersFileConferences);
    set_bits(user.flagSet5, 4 * n - 10, kUsersFileConferences);
    for (const auto& [c, pointer] : user.lastRead) {
      if (c < 0 || c >= std::max(conference_count, kUsersFileConferences)) {
        throw std::invalid_argument("pointer of a conference outside the BBS");
      }
      if (c < kUsersFileConferences) continue;
      // Pointers of conference 40 and up follow the flag sets at 5n - 15 + 4(c - 40), as plain
      // 32-bit values rather than MBF.
      Put(info, area + static_cast<size_t>(5 * n - 15 + 4 * (c - kUsersFileConferences)),
          Int32Bytes(pointer));
    }
  }
  Write(config().usersInfoFile, info);
}

void BbsTree::WriteUserIndex() const {
  std::vector<IndexEntrySpec> entries;
  if (spec_.userIndex) {
    // An explicit index is written as given, unsorted.
    entries = *spec_.userIndex;
  } else {
    for (size_t i = 0; i < spec_.users.size(); ++i) {
      const UserSpec& user = spec_.users[i];
      if (user.indexed) {
        entries.push_back({static_cast<uint16_t>(i + 1), user.indexName.value_or(user.name)});
      }
    }
    // The BBS keeps each index file sorted by name.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const IndexEntrySpec& a, const IndexEntrySpec& b) {
                       // Names are compared as 25-byte blank-padded fields. stable_sort keeps spec
                       // order among equal names.
                       return Field(a.name, kNameLength, ' ') < Field(b.name, kNameLength, ' ');
                     });
  }
  std::map<std::string, std::string> files;
  // operator[] creates an empty entry for each letter, so all 26 files are written even when
  // empty.
  for (char letter = 'A'; letter <= 'Z'; ++letter) files[UserIndexFileName({&letter, 1})];
  for (const IndexEntrySpec& entry : entries) {
    std::string bytes = Word16Bytes(entry.recordNumber) + Field(entry.name, kNameLength, ' ');
    // Each entry is a 16-bit users-file record number followed by the padded name, appended to the
    // file UserIndexFileName picks for that name.
    files[UserIndexFileName(entry.name)] += bytes;
  }
  for (const auto& [name, bytes] : files) Write(config().userIndexDir + name, bytes);
}

// ---------------------------------------------------------------------------
// Message bases

// The base and its index are written message by message, so that memory does
// not grow with the base; block 0 goes last, once the counts are known.
void BbsTree::WriteMessageBase(int32_t conference) {
  const ConferenceSpec& spec = spec_.conferences[static_cast<size_t>(conference)];
  // Unnamed conferences and those with writeMessageBase off get no files and no positions_ entry.
  if (spec.name.empty() || !spec.writeMessageBase) return;
  std::vector<int64_t>& positions = positions_[conference];
  const std::string path = MessageBaseBbsPath(conference);
  std::ofstream base = OpenHostFile(HostPathOf(path));
  std::ofstream index = OpenHostFile(HostPathOf(path + ".idx"));
  const auto write = [](std::ofstream& out, const std::string& bytes) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };

  // The BBS leaves the lock field and the rest of the header block blank.
  MessageBaseHeader header;
  const std::string callers = MbfBytes(spec.callers);
  // The header's preserved value takes the leading bytes of the callers count's MBF form.
  std::copy_n(callers.begin(), header.preservedValue.size(), header.preservedValue.begin());
  header.lockField.fill(' ');
  header.reservedArea.fill(' ');
  write(base, Encoded(header));
  // position tracks each message's file offset, starting right after the header block.
  int64_t position = MessageBaseHeader::kEncodedLength;
  int32_t count = 0;
  int32_t active = 0;
  const auto add = [&](const MessageSpec& message) {
    positions.push_back(position);
    IndexRecord record;
    const std::string bytes =
        EncodeMessage(message, spec.lowMessageNumber + count, LineSeparator(), record);
    // A deleted message's index entry holds its offset negated.
    record.headerOffset = static_cast<int32_t>(message.deleted ? -position : position);
    write(base, bytes);
    write(index, Encoded(record));
    position += static_cast<int64_t>(bytes.size());
    ++count;
    if (!message.deleted) ++active;
  };
  for (const MessageSpec& message : spec.messages) add(message);
  // Messages from the spec come first, then made ones, numbered on from them.
  for (int32_t k = 0; k < spec.madeMessageCount; ++k) add(spec.makeMessage(k));

  // The header is rewritten with the numbers and counts only when a message was written. An empty
  // base keeps the header written first.
  if (count > 0) {
    header.highMessageNumber = Mbf(spec.lowMessageNumber + count - 1);
    header.lowMessageNumber = Mbf(spec.lowMessageNumber);
    header.activeMessageCount = Mbf(active);
    base.seekp(0);
    write(base, Encoded(header));
  }
  // Closing before the check lets a failed final flush show in the stream state.
  base.close();
  index.close();
  if (!base || !index) throw std::runtime_error("cannot write the message base " + path);
}

int64_t BbsTree::MessagePosition(int32_t conference, int32_t number) const {
  const ConferenceSpec& spec = spec_.conferences.at(static_cast<size_t>(conference));
  // Found by number minus the low number: with low 100, message 102 is the third offset. at()
  // throws for a conference without a base or a number outside it.
  return positions_.at(conference).at(static_cast<size_t>(number - spec.lowMessageNumber));
}

}  // namespace quill
