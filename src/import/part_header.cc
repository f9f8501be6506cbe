/*
 * Builds what each part of an imported text carries besides its body: the part's subject with its
 * " / N" suffix, the extended headers that open its text, the space padding of its last block, and
 * its message header. The functions share no state; each takes the run's MessageValues and a part
 * number, where 0 means a text that fits one message and 1 upward the parts of a split one.
 * BuildMessageHeader stores whatever block count it is given, such as the one PadMessageText
 * returns.
 */
#include "import/part_header.h"

#include "msgbase/block_count.h"
#include "msgbase/mbf_single.h"

namespace quill {
namespace {

// The To name as the TO and TO2 headers split it.
constexpr size_t kToHeaderLength = ExtendedHeader::kDescriptionLength;

}  // namespace

std::string PartSubject(std::string_view subject, int16_t partNumber) {
  std::string result(subject);
  // Only a positive part number adds the suffix; 0 marks an unsplit text, so its subject stays
  // bare.
  if (partNumber > 0) result += " / " + std::to_string(partNumber);
  return result;
}

std::vector<ExtendedHeader> BuildPartExtendedHeaders(const MessageValues& values,
                                                     int16_t partNumber,
                                                     std::string_view attachDescription,
                                                     char separator) {
  std::vector<ExtendedHeader> headers;
  if (values.subjectHeaders > 0) {
    headers.push_back(
        BuildExtendedHeader(kExtendedSubject, PartSubject(values.subject, partNumber), separator));
  }
  if (values.attach) {
    headers.push_back(BuildExtendedHeader(kExtendedAttach, attachDescription, separator));
  }
  // The To name is split at kToHeaderLength: a 61-character name gives TO its first 60 characters
  // and TO2 the last one.
  std::string_view toName = values.toName;
  if (values.toHeaders > 0) {
    headers.push_back(
        BuildExtendedHeader(kExtendedTo, toName.substr(0, kToHeaderLength), separator));
  }
  // TO2 is built only when the name runs past the TO header, so a name of at most 60 characters
  // yields a single TO header even when toHeaders is 2.
  if (values.toHeaders > 1 && toName.size() > kToHeaderLength) {
    headers.push_back(BuildExtendedHeader(kExtendedTo2, toName.substr(kToHeaderLength), separator));
  }
  return headers;
}

std::optional<uint8_t> PadMessageText(std::string& text, int extendedHeaders) {
  std::optional<MessageBlocks> blocks =
      ComputeMessageBlocks(static_cast<size_t>(extendedHeaders), text.size());
  // Returning before the append is what leaves `text` unchanged when the part would need more than
  // 255 blocks.
  if (!blocks) return std::nullopt;
  text.append(blocks->padding, ' ');
  return blocks->blockCount;
}

MessageHeader BuildMessageHeader(const MessageValues& values, int16_t partNumber,
                                 const PartNumbers& numbers, uint8_t blockCount,
                                 const MessageDateTime& dateTime) {
  MessageHeader header;
  header.status = static_cast<uint8_t>(values.status);
  header.messageNumber = numbers.messageNumber;
  // Only the second and later parts get a reference; parts 0 and 1 keep the header's default. If
  // EncodeMbfInteger fails, the reference is a default MbfSingle.
  if (partNumber > 1) {
    header.referenceNumber = EncodeMbfInteger(numbers.firstPartNumber).value_or(MbfSingle{});
  }
  header.blockCount = blockCount;
  header.date.Set(dateTime.date);
  header.time.Set(dateTime.time);
  header.toName.Set(values.toName);
  header.fromName.Set(values.fromName);
  // Set cuts the subject to the field: "A LONG SUBJECT OF THIRTY CHARS / 2" keeps its first 25
  // characters, so the suffix is lost there.
  header.subject.Set(PartSubject(values.subject, partNumber));
  header.echoFlag = values.echo ? 'E' : ' ';
  // Blank, as the BBS leaves them: no reply yet and no password. Readers take
  // a password of zero bytes as one that is set.
  header.readTime.fill(' ');
  header.replyStatus = ' ';
  header.password.fill(' ');
  // Each kind of extended header the part carries sets its own flag; with SUBJECT, TO and ATTACH
  // all counted the byte is 0x15.
  header.extendedFlags =
      static_cast<uint8_t>((values.toHeaders > 0 ? kExtendedFlagTo : 0) |
                           (values.subjectHeaders > 0 ? kExtendedFlagSubject : 0) |
                           (values.attach ? kExtendedFlagAttach : 0));
  return header;
}

}  // namespace quill
