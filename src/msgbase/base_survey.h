// How a message base and its index stand before a message is appended to
// them: whether they agree, where the next message and its index record go,
// and what an interrupted append left behind them.
//
// An initialised base (lowest number not 0) whose numbers run from L to H
// agrees with its index when the index holds exactly H - L + 1 records
// (record k for message L + k - 1) and the base is long enough for the
// message that the last record names. The next message then goes where that
// message ends, and its index record at record H + 1 - L, which is the end
// of the index.
//
// An append of ours writes the message first, then its index record, then
// the base header that counts it. Stopped in between, it leaves at most one
// message's bytes behind the last counted message (255 blocks at most) and
// at most one index record behind the last counted record, naming exactly
// where those bytes start. Such leftovers name nothing the base counts and
// are cut before the next append, unless another message the index names
// reaches into them (it overlaps the messages behind it, or lies behind the
// last): cutting would cut that message. Any other disagreement is damage
// that no append may build on.
//
// A base that is not initialised (lowest number 0) must hold nothing: its
// highest number and active count 0, nothing behind its header block (the
// file missing, empty or no longer than that block) and no byte in its
// index. Numbers of 0 with messages behind them or index records beside them
// are a damaged header, not a new base.
#ifndef QUILLPCB_MSGBASE_BASE_SURVEY_H_
#define QUILLPCB_MSGBASE_BASE_SURVEY_H_

#include <cstdint>
#include <string>

#include "msgbase/message_base_header.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace quill {

struct BaseSurvey {
  bool sound = false;
  // Why the base and its index cannot take a message, when not sound: one
  // phrase, such as "the index holds 4 records, but messages 1 to 5 need 5".
  std::string damage;
  // Not sound because a read failed, not because of what the files hold:
  // the failure of that read. Ok otherwise.
  Status readFailure;
  int32_t highestNumber = 0;
  // Where the counted messages end: the position of the next message.
  int64_t messagesEnd = 0;
  // Where the counted index records end.
  int64_t indexEnd = 0;
  // The lengths found.
  int64_t baseLength = 0;
  int64_t indexLength = 0;

  bool HasLeftovers() const {
    return sound && (baseLength > messagesEnd || indexLength > indexEnd);
  }
};

// Surveys the base `base` whose header block reads `header`, and its index
// `index` (nullptr when the index file is missing). Reads only.
BaseSurvey SurveyMessageBase(File& base, File* index, const MessageBaseHeader& header);

// Cuts the leftovers the survey found: the base back to messagesEnd and the
// index back to indexEnd. Both are cut; the failure of the first cut that
// failed.
Status CutLeftovers(File& base, File* index, const BaseSurvey& survey);

}  // namespace quill

#endif  // QUILLPCB_MSGBASE_BASE_SURVEY_H_
