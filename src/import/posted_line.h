// The line that follows mode I's closing line: what the run posted.
#ifndef QUILLPCB_IMPORT_POSTED_LINE_H_
#define QUILLPCB_IMPORT_POSTED_LINE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quill {

// "Posted 3 message(s) in conference 0: 1855-1857", the message numbers in
// the order posted, consecutive ones as a range ("12-14, 20");
// "No message posted in conference 0" for none.
std::string PostedLine(int32_t conference, const std::vector<int32_t>& numbers);

}  // namespace quill

#endif  // QUILLPCB_IMPORT_POSTED_LINE_H_
