#include "export/read_pointer.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(NewReadPointerTest, EveryForm) {
  struct Case {
    const char* setPointers;
    int32_t high;
    int32_t highestExported;
    std::optional<int32_t> pointer;
  };
  const Case cases[] = {
      {"", 80, 15, std::nullopt},
      {"SET", 80, 15, 15},
      {"SET", 80, -1, std::nullopt},  // nothing written: the pointer stays
      {"-X", 80, 12, 12},             // any text starting with "-" is a plain -SET
      {"-X", 80, -1, std::nullopt},
      {"100", 150, -1, 100},  // written whether or not a message was exported
      {"100", 80, 15, 80},    // never above the high message number
      {"12ABC", 80, -1, 12},  // reading stops at the first non-digit
      {"7.5", 80, -1, 8},
      {"L", 80, -1, 80},
      {"L10", 80, -1, 71},
      {"L500", 80, -1, 0},
      // Never above the highest message: the user's next message stays new.
      {"L0", 80, -1, 80},
      {"LX", 80, -1, 80},  // no digits read as 0
      {"L-5", 80, -1, 80},
      {"L-2147483648", 2147483647, -1, 2147483647},
      {"L-2147483648", 80, -1, 80},
      {"X", 80, 15, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NewReadPointer(c.setPointers, c.high, c.highestExported), c.pointer)
        << c.setPointers << " high " << c.high;
  }
}

}  // namespace
}  // namespace quill
