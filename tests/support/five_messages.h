// A BBS of one conference, MAIN, holding five messages "MAIN 1" to "MAIN 5"
// of two blocks each: message k at 128 + 256 * (k - 1), the base 1408 bytes,
// the index 320. The tests that damage a base start from it.
#ifndef QUILLPCB_TESTS_SUPPORT_FIVE_MESSAGES_H_
#define QUILLPCB_TESTS_SUPPORT_FIVE_MESSAGES_H_

#include <string>

#include "sample/bbs_tree.h"

namespace quill::testing {

inline BbsSpec FiveMessages() {
  ConferenceSpec conference{.name = "MAIN"};
  for (int k = 1; k <= 5; ++k) {
    conference.messages.push_back({.lines = {"MAIN " + std::to_string(k)}});
  }
  return {.conferences = {conference}, .users = {{.name = "THE SYSOP"}}};
}

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_FIVE_MESSAGES_H_
