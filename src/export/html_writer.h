// --html: the export as one self-contained HTML5 document, UTF-8, readable in
// any browser and on a phone: no script, nothing from outside, its style
// inside. A contents list names the conferences with their message counts;
// each conference is a section of its messages, and each message an element
// with id="c<conference>m<number>" (c0m1841), its header fields and its text
// in a monospace block that keeps its lines, coloured as the colour codes
// say. A private message (receiver only, a password message) is marked in
// red with its status words above its fields. "Refer#" links to the message
// answered when that message is in the file. Every byte of a header field or
// of the text is escaped: no message can add markup.
//
// The document is written as the messages come, in memory that does not grow
// with their number. The contents, whose counts are known only at the end,
// are written last and shown first (the style places them). A Refer# is a
// link when the message it answers was written before it: the messages
// written from the conference are kept as one bit per message number.
#ifndef QUILLPCB_EXPORT_HTML_WRITER_H_
#define QUILLPCB_EXPORT_HTML_WRITER_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/message_writer.h"
#include "export/text_map.h"
#include "msgbase/colour_codes.h"
#include "platform/byte_map.h"

namespace quill {

class HtmlWriter : public MessageWriter {
 public:
  // Writes the start of the document.
  explicit HtmlWriter(BufferedWriter& out);
  // Finishes the document when Finish was not called (an export cut short),
  // so that the file holds a whole document of the messages written.
  ~HtmlWriter() override;

  void Write(const MessageLayout& message) override;
  // The end of the last conference, the contents and the end of the
  // document.
  void Finish() override;

 private:
  struct ContentsEntry {
    int32_t conference;
    std::string name;  // code page 437, as stored
    int64_t messages;
  };

  void BeginConference(const ConferencePlace& conference);
  void EndConference();
  void WriteHeaderFields(const MessageLayout& message);
  void WriteField(std::string_view line);
  void WriteNumberField(const MessageLayout& message);
  void WriteText(const MessageLayout& message);
  void WriteTextLine(std::span<const ColourRun> runs);
  void WriteEscaped(std::string_view text);
  void WriteNumber(int64_t number);
  void WriteMessageId(int32_t conference, int32_t number);
  bool WrittenBefore(int32_t number) const;
  void MarkWritten(int32_t number);

  BufferedWriter& out_;
  std::vector<ContentsEntry> contents_;
  bool inConference_ = false;
  // The messages of the current conference in the file: bit n - lowest for
  // message n (at most one bit per index record).
  std::vector<bool> written_;
  int32_t lowest_ = 0;
  TextMap text_;
  bool finished_ = false;
};

// Code page 437 text as HTML text: every byte as the UTF-8 of its glyph (as
// for the host's text files), with <, >, &, " and ' as character
// references.
const ByteMap& Cp437ToHtml();

}  // namespace quill

#endif  // QUILLPCB_EXPORT_HTML_WRITER_H_
