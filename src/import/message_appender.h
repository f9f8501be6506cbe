// The message base appender: puts one composed message part into a
// conference's message base and index, all or nothing, under the BBS's lock.
//
// Under the lock (base_lock.h) the appender first surveys the base and its
// index (base_survey.h): a base that disagrees with its index is refused
// and nothing is written; what an interrupted append left behind the last
// counted message and index record is cut. Then it marks the base
// "LOCKED", reserves the part's number (the base's highest number plus one)
// and position (the end of the last message), and writes, in this order: the
// message (header block, extended headers, text and padding) at that
// position, the index record of message N at record N - lowest, and last the
// base header with the new highest number and count and the lock field as it
// was. A reader therefore never finds a header or index record that points at
// a message not yet written, and a writer stopped at any moment leaves only
// what the next survey cuts.
// The appender does not force each part to the disk: other programs (the
// BBS) see the writes in this order through the operating system, and the
// import forces the base and its index to the disk once, when it ends
// (FlushMessageBase).
// When any read or write fails, both files are cut back to their lengths and
// the header block is written back as it was read, then the lock is released.
//
// A base that is not initialised (lowest number 0: missing, empty or a
// header block with nothing behind it, and no index record) gets the lowest
// number 1, and blanks in the lock field and the rest of its header block
// (bytes 16 to 127, as the BBS leaves them), and its first message has record
// 0. Numbers of 0 with messages behind them or index records beside them are
// damage (kDamaged).
#ifndef QUILLPCB_IMPORT_MESSAGE_APPENDER_H_
#define QUILLPCB_IMPORT_MESSAGE_APPENDER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/base_lock.h"
#include "import/message_values.h"
#include "msgbase/extended_header.h"
#include "msgbase/index_record.h"
#include "msgbase/message_base_header.h"
#include "platform/host.h"
#include "platform/status.h"

namespace quill {

// The index file of a message base.
std::string IndexPath(std::string_view basePath);

// One composed part, ready to be appended.
struct MessagePart {
  const MessageValues& values;
  int16_t partNumber = 0;       // PartNumber of the composer
  int32_t firstPartNumber = 0;  // the number of the file's first part, once known
  uint8_t blockCount = 0;
  std::vector<ExtendedHeader> extendedHeaders;
  const std::string& text;  // the part's text, padding included
};

// What an append met, when no read or write failed. Each outcome but
// kAppended is the BBS's state, not a fault of the host: nothing was
// written, the import stops with its own log line, and on kInterrupted the
// run ends as aborted, the exit status the run spine gives an abort.
enum class AppendOutcome {
  kAppended,
  kLocked,       // another writer held the base lock for the whole wait
  kInterrupted,  // a signal arrived while waiting for the lock
  kBaseFull,     // no further message fits: index at kMaxIndexRecords records, numbers
                 // beyond what MBF holds exactly, or offsets beyond 2 GiB
  kDamaged,      // the base and its index disagree (see base_survey.h); nothing was written
};

struct AppendResult {
  AppendOutcome outcome = AppendOutcome::kAppended;
  int32_t messageNumber = 0;  // the part's number, when appended
  std::string damage;         // what disagrees, when kDamaged
};

// The failure of an append whose read or write failed, by whether both files
// were put back as they were (kAppendUndone) or not (kAppendNotUndone).
inline constexpr const char* kAppendUndone = "the base and its index were left as they were";
inline constexpr const char* kAppendNotUndone = "the base and its index could not be put back";

// The base header once one more message is counted: highest number and
// active count raised by 1; an uninitialised base (lowest number 0) gets the
// lowest number 1, a blank lock field and a blank reserved area. False when the
// numbers would go beyond what the MBF fields hold exactly.
bool UpdateBaseHeader(MessageBaseHeader& header);

// The index record's day number of a "mm-dd-yy" date; 0 for a date without
// a valid month, such as "00-00-00" for a file whose date is unknown.
uint16_t DateDay(std::string_view date);

// Appends `part` to the message base at `basePath` and its index. The date
// and time are the input file's (values.useFileDate) or the system's at the
// moment of the append. A failure when a read or write failed: the files were
// then put back, and its message says whether that worked. `notice` is told
// when the append waits for another writer's lock, and when it stops waiting.
Result<AppendResult> AppendMessagePart(Host& host, std::string_view basePath, MessagePart& part,
                                       const LockWaitNotice& notice = {});

// Forces the message base at `basePath` and its index to the disk, so that
// the messages appended so far survive a power loss once the run has ended.
// A failure when either file cannot be opened or forced: its message is
// that file's path, its errno the host's.
Status FlushMessageBase(Host& host, std::string_view basePath);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_MESSAGE_APPENDER_H_
