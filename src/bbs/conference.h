// One conference of the BBS as its two conference definition files describe
// it, the number of conferences, and the number range of a message base.
//
// The main conference file is conferenceNamesFile + ".@@@": a 2-byte header
// holding the record length (548 on the BBS's own boards), then one record
// per conference. The additional conference file is
// conferenceNamesFile + ".add": one 256-byte record per conference. Neither
// file is ever created or written.
#ifndef QUILLPCB_BBS_CONFERENCE_H_
#define QUILLPCB_BBS_CONFERENCE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bbs/bbs_config.h"
#include "platform/file_system.h"

namespace quill {

struct ConferenceInfo {
  // The main record as the BBS writes it; a file whose header gives another
  // length has records of that length, of which the first 548 bytes at most
  // are kept.
  static constexpr size_t kMainRecordLength = 548;
  // The fields used lie within this many bytes of a main record.
  static constexpr int64_t kMainFieldsLength = 59;
  static constexpr size_t kAddRecordLength = 256;
  static constexpr int64_t kMainHeaderLength = 2;

  // Fields of the main record.
  static constexpr size_t kNameOffset = 0;
  static constexpr size_t kNameLength = 14;
  static constexpr size_t kMessageBaseFieldOffset = 27;
  static constexpr size_t kPathFieldLength = 32;
  // Fields of the additional record.
  static constexpr size_t kForceEchoOffset = 0;
  static constexpr size_t kReadOnlyOffset = 1;
  static constexpr size_t kAttachmentFieldOffset = 54;
  static constexpr size_t kLongToNamesOffset = 125;
  static constexpr size_t kConferenceTypeOffset = 127;
  static constexpr size_t kNameContinuationOffset = 208;
  static constexpr size_t kNameContinuationLength = 48;

  int32_t number = 0;
  std::array<uint8_t, kMainRecordLength> mainRecord{};
  std::array<uint8_t, kAddRecordLength> addRecord{};
  std::string messageBasePath;  // the message index is this + ".idx"
  std::string attachmentDir;

  // The 14 bytes of the name field as stored.
  std::string_view name() const;
  // A conference whose name starts with 0x00 is not defined.
  bool defined() const { return mainRecord[kNameOffset] != 0; }
  uint8_t forceEcho() const { return addRecord[kForceEchoOffset]; }
  uint8_t readOnly() const { return addRecord[kReadOnlyOffset]; }
  uint8_t longToNames() const { return addRecord[kLongToNamesOffset]; }
  uint8_t conferenceType() const { return addRecord[kConferenceTypeOffset]; }
  // The 48 bytes that continue the name beyond its first 13 characters.
  std::string_view nameContinuation() const;
};

// The record length of an open main conference file: the word of its header
// when that is at least kMainFieldsLength, else 548.
int64_t MainRecordLength(File& main);

// Reads conference n from both conference files. The result is fresh for
// every call: a record that cannot be read is all zero (so the conference
// counts as not defined), never left over from another conference. That
// holds for a missing file, a negative n, an n at or beyond the conference
// count, and a record past the end of its file; bytes of a record that the
// file cuts short read as zero. The paths are taken from their fields (cut at
// the first 0x00, trailing blanks removed) and resolved with NormalizePath
// against config.homeDir, the work directory by then.
ConferenceInfo ReadConference(FileSystem& files, const BbsConfig& config, int32_t n);

// How the main conference file is laid out: its record length (see
// MainRecordLength), and the bytes behind its header.
struct ConferenceFileLayout {
  int64_t recordLength = 0;
  int64_t recordBytes = 0;
  // The whole records those bytes hold: none means that the header's record
  // length does not fit the file, and the file describes no conference.
  int64_t WholeRecords() const { return recordLength > 0 ? recordBytes / recordLength : 0; }
};

// The layout of the main conference file; nullopt when it cannot be opened
// or its length read.
std::optional<ConferenceFileLayout> ReadConferenceFileLayout(FileSystem& files,
                                                             const BbsConfig& config);

// The most conferences a BBS has: numbers 0 to 65,535.
inline constexpr int32_t kMaxConferenceCount = 65536;
// The same, but a conference file that exists and cannot be opened or read
// (no descriptor left, access refused, a failing disk) is a failure, never a
// conference that reads as not defined: "conference file <path> cannot be
// read", its path() the file's, its errno the host's. A missing file still
// reads as zero.
Result<ConferenceInfo> TryReadConference(FileSystem& files, const BbsConfig& config, int32_t n);

// The number of records of the main conference file: (length - 2) divided
// by the record length, rounded half to even, at most kMaxConferenceCount.
// 0 when the file cannot be opened.
int32_t CountConferences(FileSystem& files, const BbsConfig& config);

// Reads conference after conference with both conference files opened once,
// for the callers that go through every conference; each Read gives what
// ReadConference gives.
class ConferenceReader {
 public:
  ConferenceReader(FileSystem& files, const BbsConfig& config);
  ConferenceInfo Read(int32_t n) const;

 private:
  const BbsConfig& config_;
  std::unique_ptr<File> main_;
  std::unique_ptr<File> add_;
  int32_t count_ = 0;
  int64_t recordLength_ = 0;
};

// The same, but a main conference file that exists and cannot be opened or
// measured is a failure (as TryReadConference's), never a count of 0; a
// missing file counts 0.
Result<int32_t> TryCountConferences(FileSystem& files, const BbsConfig& config);

// The first 13 characters of the name and the first 47 of its continuation,
// cut before the first 0x00 byte: at most 60 characters.
std::string ConferenceDisplayName(const ConferenceInfo& conference);

struct MessageNumberRange {
  int32_t highMessageNumber = 0;
  int32_t lowMessageNumber = 0;
};

// The highest and lowest message number from the head of the conference's
// message base. A number the file does not hold (missing or short file)
// reads as 0.
MessageNumberRange ReadMessageRange(FileSystem& files, const ConferenceInfo& conference);

// The same from the head of the open message base `base`; the failure of
// the read when the head cannot be read.
Result<MessageNumberRange> ReadMessageRange(File& base);

}  // namespace quill

#endif  // QUILLPCB_BBS_CONFERENCE_H_
