// What a test compares of a file call's result: the count of a read or a
// length as a number, -1 standing for a failure, so that a table of expected
// counts can hold both.
#ifndef QUILLPCB_TESTS_SUPPORT_FILE_RESULTS_H_
#define QUILLPCB_TESTS_SUPPORT_FILE_RESULTS_H_

#include <cstdint>

#include "platform/status.h"

namespace quill::testing {

inline int64_t Count(const Result<int64_t>& result) { return result ? *result : -1; }

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_FILE_RESULTS_H_
