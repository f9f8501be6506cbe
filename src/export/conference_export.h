// One conference of an export: its skip rules, the range of message numbers
// the selection gives, the backward match list, the message loop and the
// pointer update.
#ifndef QUILLPCB_EXPORT_CONFERENCE_EXPORT_H_
#define QUILLPCB_EXPORT_CONFERENCE_EXPORT_H_

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "bbs/number_list.h"
#include "export/message_filter.h"
#include "export/message_formatter.h"
#include "export/message_layout.h"
#include "export/message_list.h"
#include "export/message_selection.h"
#include "export/message_writer.h"
#include "export/private_messages.h"
#include "platform/buffered_writer.h"
#include "platform/status.h"
#include "run/run_context.h"

namespace quill {

// What the export works with for the whole run, settled at its set-up, and
// the buffers reused from message to message.
struct ExportJob {
  explicit ExportJob(Run& export_run) : run(export_run) {}

  Run& run;
  MessageSelection selection;
  int32_t conferenceCount = 0;
  int32_t userRecordNumber = 0;
  std::string userName;  // the name user record userRecordNumber is checked by (UserRef)
  std::string pointerProblemLogged;  // the last reason a pointer was not set, logged once
  std::optional<int32_t> pointerWritten;  // the pointer -SET wrote for the conference last visited
  std::vector<bool> scanFlags;       // flag c is set when the user scans conference c
  NameFilters nameFilters;
  std::string textFilter;  // upper case; empty when -TS is not given
  PrivateReader reader;    // whom the private messages are shown to
  HeaderStyle style = HeaderStyle::kShort;
  MessageList messageList;           // the explicit list of -M, when given
  std::vector<int32_t> conferences;  // the conferences to visit, in order
  // The numbers of the -C list beyond the board, logged as not defined.
  std::vector<NumberRange> conferencesBeyond;
  int64_t conferenceTotal = 0;       // conferences in that list
  BufferedWriter* output = nullptr;
  File* outputFile = nullptr;  // the file `output` writes
  // The host's errno of the output file's last failed write.
  int outputError() const { return outputFile != nullptr ? outputFile->errorNumber() : 0; }
  MessageWriter* writer = nullptr;  // the output's form, writing into `output`
  // Where each message counted but not yet known to be in the output file
  // ends (BufferedWriter::bytesWritten), oldest first; a failed write takes
  // those that did not reach the file off the count.
  std::deque<int64_t> pendingMessageEnds;
  // Where the last message known to be whole in the output file ends
  // (BufferedWriter::bytesWritten counting); 0 before the first.
  int64_t wholeMessagesEnd = 0;
  // The message count last drawn on the status line, and when (monotonic
  // milliseconds; none before the first draw).
  int32_t countShown = 0;
  std::optional<int64_t> countShownAtMs;

  MessageLayout layout;        // one message, laid out for the writer
  std::vector<bool> exported;  // explicit list: index records written in this conference
};

// Visits `conference`, the `position`-th (1-based) of the conference list.
// A failure when a file could not be written: its message is the log line
// that tells which; the conference gets no pointer update and the export
// stops.
Status ExportConference(ExportJob& job, int32_t conference, int64_t position);

// The failure of a write to the output file: the log line that tells which,
// with the host path and the system's error (a full disk, the host's file-size
// limit...).
Status OutputFailure(ExportJob& job);

// Brings the count of messages processed to those the output file holds
// whole: after a failed write, the messages whose bytes did not all reach it
// are no longer counted.
void SettleMessageCount(ExportJob& job);

}  // namespace quill

#endif  // QUILLPCB_EXPORT_CONFERENCE_EXPORT_H_
