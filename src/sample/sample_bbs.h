// The sample BBS: a small but lived-in PCBoard system on drive C:, built by
// quillpcb-mkbbs for the demo and for trying the program, and by the tests
// that run the program on it.
//
//   C:\PCB\PCBOARD.DAT              the configuration (on disk: Pcb/Pcboard.dat)
//   C:\PCB\MAIN\<BASE>, <BASE>.IDX  the message bases and their indexes
//   C:\PCB\ATTACH\                  attached files (MODEMS.000)
//
// Conferences: 0 Main Board, 1 Support, 2 FidoNet Sysop (an echo conference
// that forces the echo flag and allows long To names), 3 For Sale (type 1),
// 4 News (read only), 5 not defined, 6 Programmers' Corner. Answered messages
// carry the BBS's reply mark; Support ends with a bulletin in colour. Users: record 1 the sysop
// DAN MORGAN, then MARY SMITH, JOHN DOE, SUSAN TAYLOR (locked out of Support),
// TOM SANDERS, LINDA NGUYEN (a new user: every pointer 0) and BOB WILLIAMS,
// each with their own conference selection and last-message-read pointers.
// Private messages: receiver-only notes to the sysop in the Main Board and in
// Support, and, new to everyone in Support, a receiver-only answer to MARY
// SMITH (321) and a sender-password message from LINDA NGUYEN (322).
#ifndef QUILLPCB_SAMPLE_SAMPLE_BBS_H_
#define QUILLPCB_SAMPLE_SAMPLE_BBS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sample/bbs_tree.h"

namespace quill {

// The sample's conference numbers (5 is not defined).
inline constexpr int32_t kSampleMainBoard = 0;
inline constexpr int32_t kSampleSupport = 1;
inline constexpr int32_t kSampleFidoSysop = 2;
inline constexpr int32_t kSampleForSale = 3;
inline constexpr int32_t kSampleNews = 4;
inline constexpr int32_t kSampleProgrammers = 6;

// The attached file of the Support conference, as stored in the attachment
// directory, and the name it was attached under.
inline constexpr std::string_view kSampleAttachmentName = "MODEMS.TXT";
inline constexpr std::string_view kSampleStoredAttachment = "MODEMS.000";
std::string SampleAttachmentContent();

// The most bulk messages the Main Board takes: its index holds at most
// kMaxIndexRecords records, its own messages included.
int32_t MaxSampleBulkMessages();

// The sample BBS on drive C:. `bulkMessages` further messages, made from a
// few stock texts, follow the Main Board's own: a base large enough to watch
// a long export (and to cancel it). Throws std::invalid_argument for a count
// below 0 or above MaxSampleBulkMessages().
BbsSpec SampleBbsSpec(int32_t bulkMessages = 0);

// Builds the sample under `root` (which stands for drive C:), the attached
// file included.
std::unique_ptr<BbsTree> BuildSampleBbs(const std::string& root, int32_t bulkMessages = 0);

}  // namespace quill

#endif  // QUILLPCB_SAMPLE_SAMPLE_BBS_H_
