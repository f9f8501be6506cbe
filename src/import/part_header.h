// The header block and the extended headers of one message part, and the
// padding of its text to the block boundary.
#ifndef QUILLPCB_IMPORT_PART_HEADER_H_
#define QUILLPCB_IMPORT_PART_HEADER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/file_date.h"
#include "import/message_values.h"
#include "msgbase/extended_header.h"
#include "msgbase/mbf_single.h"
#include "msgbase/message_header.h"

namespace quill {

// The subject of a part: the working subject, and on a split text " / " and
// the part number ("REPORT / 2" on the second part). Not cut.
std::string PartSubject(std::string_view subject, int16_t partNumber);

// The extended headers that open the part's text, in their fixed order:
// SUBJECT (the part's subject), ATTACH (`attachDescription`), TO (the first 60
// characters of the To name) and TO2 (the rest), each when `values` counts it,
// each ended by the board's line `separator`.
std::vector<ExtendedHeader> BuildPartExtendedHeaders(const MessageValues& values,
                                                     int16_t partNumber,
                                                     std::string_view attachDescription,
                                                     char separator);

// Pads the composed `text` with spaces to the end of the last block of a
// part with `extendedHeaders` extended headers, and returns the part's block
// count. nullopt (and `text` unchanged) when the part would need more than
// 255 blocks.
std::optional<uint8_t> PadMessageText(std::string& text, int extendedHeaders);

// The numbers of a part, settled when it is appended.
struct PartNumbers {
  MbfSingle messageNumber{};    // the base's highest number after its increment
  int32_t firstPartNumber = 0;  // the number of the file's first part
};

// The message header of a part. The reference number points to the file's
// first part on the second and later parts of a split text, else it is 0.
MessageHeader BuildMessageHeader(const MessageValues& values, int16_t partNumber,
                                 const PartNumbers& numbers, uint8_t blockCount,
                                 const MessageDateTime& dateTime);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_PART_HEADER_H_
