// A stand-in for the BBS changing its files while quillpcb runs, for the
// concurrency tests:
//
//   bbs_writer BASE COUNT NAME [PAUSE_MS]
//
// appends COUNT one-line messages from NAME (subject "NAME <k>", text
// "NAME MESSAGE <k>", k from 1) to the message base at the host path BASE
// and to its index, pausing up to PAUSE_MS milliseconds between messages. It
// locks the base as the BBS does: a record lock on the lock field (bytes 16
// to 21, waited for), and the text "LOCKED" in the field while it appends;
// the field's former bytes are put back before the lock is released.
//
//   bbs_writer --pack BASE [--renumber]
//
// packs the message base at BASE and its index in place, as the BBS's
// maintenance does: under the same lock it drops the killed messages (index
// offset 0 or below), moves the others together behind the base header in
// their index order, and rewrites both files from their first byte, cut to
// their new lengths. The messages keep their numbers (the killed ones keep
// an index record of offset 0), or with --renumber are numbered afresh from
// the lowest number on, headers, index and base header alike.
//
//   bbs_writer --sort-users USERS INDEX_DIR
//
// sorts the users file USERS in place by name (record 1, the sysop, stays
// first), as the BBS's maintenance does, and gives the entries of the user
// index files pcbndx.? in INDEX_DIR the users' new record numbers.
//
// Exits 0 when everything was written, 1 otherwise.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "msgbase/block_count.h"
#include "msgbase/day_number.h"
#include "msgbase/index_record.h"
#include "msgbase/little_endian.h"
#include "msgbase/mbf_number.h"
#include "msgbase/message_base_header.h"
#include "msgbase/message_header.h"
#include "support/direct_file_system.h"

namespace quill {
namespace {

constexpr int64_t kLockOffset = 16;
constexpr int64_t kLockLength = 6;
constexpr std::array<uint8_t, 6> kLocked = {'L', 'O', 'C', 'K', 'E', 'D'};

// Waits for the record lock on the lock field.
void LockBase(File& base) {
  while (!base.TryLockRange(kLockOffset, kLockLength)) usleep(200);
}

bool ReadBaseHeader(File& base, MessageBaseHeader& header) {
  uint8_t block[MessageBaseHeader::kEncodedLength] = {};
  if (!base.ReadAt(0, block, sizeof block)) return false;
  header = *MessageBaseHeader::DecodeFrom(block, sizeof block);
  return true;
}

bool WriteBaseHeader(File& base, const MessageBaseHeader& header) {
  uint8_t block[MessageBaseHeader::kEncodedLength];
  header.EncodeTo(block);
  return base.WriteAt(0, block, sizeof block).ok();
}

// Appends message `k` under the base's lock.
bool AppendMessage(FileSystem& files, const std::string& path, const std::string& name, int k) {
  std::unique_ptr<File> base = OpenedOrNull(files.Open(path, OpenMode::kReadWriteCreate));
  if (base == nullptr) return false;
  LockBase(*base);
  MessageBaseHeader header;
  bool written = ReadBaseHeader(*base, header);
  std::array<uint8_t, 6> former_lock = header.lockField;
  if (header.LowMessageNumber() == 0) {
    // A new base: the number range starts at 1 and the index afresh.
    header.SetLowMessageNumber(1);
    former_lock.fill(' ');
    header.reservedArea.fill(' ');
    (void)files.Delete(path + ".idx");
  }
  header.lockField = kLocked;
  const int32_t number = header.HighMessageNumber() + 1;
  written = written && header.SetHighMessageNumber(number) &&
            header.SetActiveMessageCount(header.ActiveMessageCount() + 1) &&
            WriteBaseHeader(*base, header);

  const int64_t position = std::max<int64_t>(LengthOr(*base, 0), MessageBaseHeader::kEncodedLength);
  std::string text = name + " MESSAGE " + std::to_string(k) + "\xE3";
  const std::optional<MessageBlocks> blocks = ComputeMessageBlocks(0, text.size());
  text.append(blocks->padding, ' ');
  MessageHeader message;
  message.blockCount = blocks->blockCount;
  SetMbfNumber(message.messageNumber, number);
  message.date.Set("01-15-97");
  message.time.Set("12:00");
  message.toName.Set("ALL");
  message.fromName.Set(name);
  message.subject.Set(name + " " + std::to_string(k));
  std::string bytes(MessageHeader::kEncodedLength, '\0');
  message.EncodeTo(reinterpret_cast<uint8_t*>(bytes.data()));
  bytes += text;
  written = written && base->WriteAt(position, bytes.data(), bytes.size()).ok();

  IndexRecord record;
  record.headerOffset = static_cast<int32_t>(position);
  record.messageNumber = number;
  record.toName.Set("ALL");
  record.fromName.Set(name);
  record.dateDay = static_cast<uint16_t>(DateToJulianDay("011597"));
  uint8_t record_bytes[IndexRecord::kEncodedLength];
  record.EncodeTo(record_bytes);
  std::unique_ptr<File> index = OpenedOrNull(files.Open(path + ".idx", OpenMode::kReadWriteCreate));
  written = written && index != nullptr &&
            index
                ->WriteAt(LengthOr(*index, 0) / IndexRecord::kEncodedLength *
                              int64_t{IndexRecord::kEncodedLength},
                          record_bytes, sizeof record_bytes)
                .ok();

  written = written && base->WriteAt(kLockOffset, former_lock.data(), former_lock.size()).ok();
  base->UnlockRange(kLockOffset, kLockLength);
  return written;
}

// Reads the whole file at `path`; false when it cannot be read.
bool ReadWhole(FileSystem& files, const std::string& path, std::string& bytes) {
  std::unique_ptr<File> file = OpenedOrNull(files.Open(path, OpenMode::kRead));
  if (file == nullptr) return false;
  bytes.assign(static_cast<size_t>(LengthOr(*file, 0)), '\0');
  return ReadWhole(*file, 0, bytes.data(), bytes.size());
}

// Writes `bytes` over the file `file` from its first byte and cuts it there.
bool Rewrite(File& file, const std::string& bytes) {
  return file.WriteAt(0, bytes.data(), bytes.size()).ok() &&
         file.Truncate(static_cast<int64_t>(bytes.size())).ok();
}

bool PackBase(FileSystem& files, const std::string& path, bool renumber) {
  std::unique_ptr<File> base = OpenedOrNull(files.Open(path, OpenMode::kReadWrite));
  std::unique_ptr<File> index = OpenedOrNull(files.Open(path + ".idx", OpenMode::kReadWrite));
  if (base == nullptr || index == nullptr) return false;
  LockBase(*base);
  std::string old_base;
  std::string old_index;
  MessageBaseHeader header;
  bool packed = ReadWhole(files, path, old_base) && ReadWhole(files, path + ".idx", old_index) &&
                ReadBaseHeader(*base, header);
  const int32_t low = header.LowMessageNumber();
  std::string new_base = old_base.substr(0, MessageBaseHeader::kEncodedLength);
  std::string new_index;
  int32_t next = low;
  int32_t active = 0;
  for (size_t at = 0; packed && at + IndexRecord::kEncodedLength <= old_index.size();
       at += IndexRecord::kEncodedLength) {
    IndexRecord record = *IndexRecord::DecodeFrom(
        reinterpret_cast<const uint8_t*>(old_index.data() + at), IndexRecord::kEncodedLength);
    if (record.headerOffset <= 0) {
      if (!renumber) new_index += old_index.substr(at, IndexRecord::kEncodedLength);
      continue;
    }
    const auto offset = static_cast<size_t>(record.headerOffset);
    const size_t blocks = static_cast<uint8_t>(old_base[offset + 9]);
    std::string message = old_base.substr(offset, blocks * MessageHeader::kEncodedLength);
    record.headerOffset = static_cast<int32_t>(new_base.size());
    if (renumber) {
      MessageHeader message_header = *MessageHeader::DecodeFrom(
          reinterpret_cast<const uint8_t*>(message.data()), MessageHeader::kEncodedLength);
      SetMbfNumber(message_header.messageNumber, next);
      message_header.EncodeTo(reinterpret_cast<uint8_t*>(message.data()));
      record.messageNumber = next;
    }
    ++next;
    ++active;
    new_base += message;
    uint8_t record_bytes[IndexRecord::kEncodedLength];
    record.EncodeTo(record_bytes);
    new_index.append(reinterpret_cast<const char*>(record_bytes), sizeof record_bytes);
  }
  if (renumber) packed = packed && header.SetHighMessageNumber(next - 1);
  packed = packed && header.SetActiveMessageCount(active);
  uint8_t block[MessageBaseHeader::kEncodedLength];
  header.EncodeTo(block);
  new_base.replace(0, sizeof block, reinterpret_cast<const char*>(block), sizeof block);
  packed = packed && Rewrite(*base, new_base) && Rewrite(*index, new_index);
  base->UnlockRange(kLockOffset, kLockLength);
  return packed;
}

bool SortUsers(FileSystem& files, const std::string& users_path, const std::string& index_dir) {
  constexpr size_t kRecord = 400;
  constexpr size_t kName = 25;
  std::string users;
  if (!ReadWhole(files, users_path, users) || users.size() < kRecord) return false;
  const size_t count = users.size() / kRecord;
  std::vector<size_t> order(count);  // order[new record - 1] = old record - 1
  for (size_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin() + 1, order.end(), [&](size_t a, size_t b) {
    return users.compare(a * kRecord, kName, users, b * kRecord, kName) < 0;
  });
  std::string sorted;
  std::vector<uint16_t> new_number(count + 1);  // by old record number
  for (size_t i = 0; i < count; ++i) {
    sorted += users.substr(order[i] * kRecord, kRecord);
    new_number[order[i] + 1] = static_cast<uint16_t>(i + 1);
  }
  std::unique_ptr<File> file = OpenedOrNull(files.Open(users_path, OpenMode::kReadWrite));
  if (file == nullptr || !file->WriteAt(0, sorted.data(), sorted.size()).ok()) return false;
  for (const auto& entry : std::filesystem::directory_iterator(index_dir)) {
    std::string name = entry.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (!name.starts_with("pcbndx.")) continue;
    std::string index;
    if (!ReadWhole(files, entry.path().string(), index)) return false;
    for (size_t at = 0; at + 27 <= index.size(); at += 27) {
      const uint16_t old = DecodeWord16(reinterpret_cast<const uint8_t*>(index.data() + at));
      if (old >= 1 && old <= count) {
        index[at] = static_cast<char>(new_number[old] & 0xFF);
        index[at + 1] = static_cast<char>(new_number[old] >> 8);
      }
    }
    std::unique_ptr<File> out =
        OpenedOrNull(files.Open(entry.path().string(), OpenMode::kReadWrite));
    if (out == nullptr || !out->WriteAt(0, index.data(), index.size()).ok()) return false;
  }
  return true;
}

}  // namespace
}  // namespace quill

int main(int argc, char** argv) {
  quill::DirectFileSystem files;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "--pack" && argc >= 3) {
    const bool renumber = argc > 3 && std::string(argv[3]) == "--renumber";
    return quill::PackBase(files, argv[2], renumber) ? 0 : 1;
  }
  if (command == "--sort-users" && argc == 4) {
    return quill::SortUsers(files, argv[2], argv[3]) ? 0 : 1;
  }
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s BASE COUNT NAME [PAUSE_MS] | --pack BASE [--renumber] | "
                 "--sort-users USERS INDEX_DIR\n",
                 argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const int count = std::atoi(argv[2]);
  const std::string name = argv[3];
  const int pause_ms = argc > 4 ? std::atoi(argv[4]) : 0;
  std::mt19937 random(static_cast<unsigned>(getpid()));
  for (int k = 1; k <= count; ++k) {
    if (!quill::AppendMessage(files, path, name, k)) return 1;
    if (pause_ms > 0) usleep(static_cast<useconds_t>(random() % (pause_ms * 1000 + 1)));
  }
  return 0;
}
