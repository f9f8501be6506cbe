/*
 * Decides whether an export's reader may see a private message. WholeNames scans the extended
 * headers at the body's start to build the full addressee and sender names. SameName compares
 * names in ASCII case, ignoring trailing blanks. MayRead combines the status group with the
 * reader's kind, and consults the names only for a plain user and a receiver-only message.
 */
#include "export/private_messages.h"

#include <optional>

#include "msgbase/extended_header.h"
#include "msgbase/message_status.h"
#include "platform/ascii_case.h"

namespace quill {
namespace {

// Returns a view into `name`, which must outlive it; an empty or all-blank name gives an empty
// view.
std::string_view WithoutTrailingBlanks(std::string_view name) {
  const size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

}  // namespace

MessageNames WholeNames(const MessageHeader& header, std::span<const uint8_t> body) {
  std::optional<std::string> to;
  std::optional<std::string> to2;
  std::optional<std::string> from;
  // Extended headers are fixed-length records packed from the body's start. The loop stops at the
  // first position DecodeFrom rejects, including a record cut short by the body's end, so nothing
  // after it is read.
  for (size_t offset = 0;
       auto entry = ExtendedHeader::DecodeFrom(body.data() + offset, body.size() - offset);
       offset += ExtendedHeader::kEncodedLength) {
    const std::string description(entry->description.View());
    // A later header of the same kind overwrites an earlier one, so the last one counts.
    if (entry->IsKind(kExtendedTo)) {
      to = description;
    } else if (entry->IsKind(kExtendedTo2)) {
      to2 = description;
    } else if (entry->IsKind(kExtendedFrom)) {
      from = description;
    }
  }
  MessageNames names;
  if (to || to2) {
    // The 60 characters of TO, then those of TO2: a TO2 without its TO makes
    // a name of 60 blanks and more, which is no user's.
    std::string whole = to.value_or(std::string(ExtendedHeader::kDescriptionLength, ' '));
    if (to2) whole += *to2;
    names.to = WithoutTrailingBlanks(whole);
  } else {
    names.to = WithoutTrailingBlanks(header.toName.View());
  }
  names.from = WithoutTrailingBlanks(from ? std::string_view(*from) : header.fromName.View());
  return names;
}

bool SameName(std::string_view a, std::string_view b) {
  a = WithoutTrailingBlanks(a);
  b = WithoutTrailingBlanks(b);
  // "MARY SMITH  " thus equals "MARY SMITH"; an empty name matches nothing, not even another empty
  // one.
  return !a.empty() && EqualFoldingAsciiCase(a, b);
}

bool MayRead(const PrivateReader& reader, const MessageHeader& header,
             std::span<const uint8_t> body) {
  const StatusGroup group = GroupOfStatus(header.status);
  if (!IsPrivateGroup(group)) return true;
  switch (reader.kind) {
    case PrivateReader::Kind::kSysop:
      return true;
    case PrivateReader::Kind::kNobody:
      // Without a user, private messages are shown only when --private set keepPrivate.
      return reader.keepPrivate;
    case PrivateReader::Kind::kUser:
      break;
  }
  // A plain user never reads a private message of another group; a receiver-only one is readable
  // when the user is its addressee or its sender.
  if (group != StatusGroup::kReceiverOnly) return false;
  const MessageNames names = WholeNames(header, body);
  return SameName(reader.userName, names.to) || SameName(reader.userName, names.from);
}

}  // namespace quill
