// A stand-in for the BBS appending messages to a message base while quillpcb
// runs, for the concurrency tests:
//
//   bbs_writer BASE COUNT NAME [PAUSE_MS]
//
// appends COUNT one-line messages from NAME (subject "NAME <k>", text
// "NAME MESSAGE <k>", k from 1) to the message base at the host path BASE
// and to its index, pausing up to PAUSE_MS milliseconds between messages. It
// locks the base as the BBS does: a record lock on the lock field (bytes 16
// to 21, waited for), and the text "LOCKED" in the field while it appends;
// the field's former bytes are put back before the lock is released.
// Exits 0 when every message was written, 1 otherwise.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "msgbase/block_count.h"
#include "msgbase/day_number.h"
#include "msgbase/index_record.h"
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
  if (base.ReadAt(0, block, sizeof block) < 0) return false;
  header = *MessageBaseHeader::DecodeFrom(block, sizeof block);
  return true;
}

bool WriteBaseHeader(File& base, const MessageBaseHeader& header) {
  uint8_t block[MessageBaseHeader::kEncodedLength];
  header.EncodeTo(block);
  return base.WriteAt(0, block, sizeof block);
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

  const int64_t position = std::max<int64_t>(base->Length(), MessageBaseHeader::kEncodedLength);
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
  written = written && base->WriteAt(position, bytes.data(), bytes.size());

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
            index->WriteAt(index->Length() / IndexRecord::kEncodedLength *
                               int64_t{IndexRecord::kEncodedLength},
                           record_bytes, sizeof record_bytes);

  written = written && base->WriteAt(kLockOffset, former_lock.data(), former_lock.size());
  base->UnlockRange(kLockOffset, kLockLength);
  return written;
}

}  // namespace
}  // namespace quill

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s BASE COUNT NAME [PAUSE_MS]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const int count = std::atoi(argv[2]);
  const std::string name = argv[3];
  const int pause_ms = argc > 4 ? std::atoi(argv[4]) : 0;
  std::mt19937 random(static_cast<unsigned>(getpid()));
  quill::DirectFileSystem files;
  for (int k = 1; k <= count; ++k) {
    if (!quill::AppendMessage(files, path, name, k)) return 1;
    if (pause_ms > 0) usleep(static_cast<useconds_t>(random() % (pause_ms * 1000 + 1)));
  }
  return 0;
}
