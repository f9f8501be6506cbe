/*
 * Runs each case on a new EscParser, giving each byte to Feed and each empty event to Idle, and
 * then compares the lone Esc count. Every elapsed time counts from the byte before it, so the 50
 * ms timeout is met only by a single long gap and never by a sum of short ones.
 */
#include "platform/esc_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quill {
namespace {

// One input event: a byte, or (without one) an idle poll, each with the
// milliseconds since the last byte.
struct Event {
  // Empty for an idle poll, which goes to Idle instead of Feed.
  std::optional<unsigned char> byte;
  int64_t elapsed_ms;
};

struct Case {
  const char* name;
  std::vector<Event> events;
  int lone_escs;
};

constexpr unsigned char kEsc = 0x1B;

// For example, in "Esc, Esc after the timeout" the gap of 70 counts the first Esc and starts a new
// one, and the poll at 90 counts the second: 2. An unfinished "ESC [ 1" is dropped by the poll at
// 60 and counts nothing.
TEST(EscParserTest, TellsLoneEscFromKeySequences) {
  const Case cases[] = {
      {"lone Esc, resolved by an idle poll", {{kEsc, 0}, {std::nullopt, 60}}, 1},
      {"Esc not yet resolved", {{kEsc, 0}, {std::nullopt, 49}}, 0},
      {"arrow key", {{kEsc, 0}, {'[', 0}, {'A', 0}, {std::nullopt, 500}}, 0},
      {"function key with parameters",
       {{kEsc, 0}, {'[', 1}, {'1', 0}, {'5', 0}, {';', 0}, {'2', 0}, {'~', 0}, {std::nullopt, 90}},
       0},
      {"keypad key in application mode", {{kEsc, 0}, {'O', 2}, {'P', 0}, {std::nullopt, 90}}, 0},
      {"Alt+x", {{kEsc, 0}, {'x', 3}, {std::nullopt, 90}}, 0},
      {"Esc, then a key after the timeout", {{kEsc, 0}, {'x', 80}, {std::nullopt, 90}}, 1},
      {"sequence split into pieces within the timeout",
       {{kEsc, 0},
        {std::nullopt, 20},
        {'[', 30},
        {std::nullopt, 40},
        {'B', 45},
        {std::nullopt, 900}},
       0},
      {"Esc Esc at once is Alt+Esc", {{kEsc, 0}, {kEsc, 5}, {std::nullopt, 90}}, 0},
      {"Esc, Esc after the timeout", {{kEsc, 0}, {kEsc, 70}, {std::nullopt, 90}}, 2},
      {"sequence cut short by a new Esc", {{kEsc, 0}, {'[', 0}, {kEsc, 1}, {std::nullopt, 60}}, 1},
      {"sequence left unfinished",
       {{kEsc, 0}, {'[', 0}, {'1', 0}, {std::nullopt, 60}, {'x', 0}},
       0},
      {"ordinary keys", {{'a', 0}, {'[', 0}, {std::nullopt, 90}}, 0},
  };
  // Each case gets its own parser, so no state or count carries over into the next case.
  for (const Case& c : cases) {
    EscParser parser;
    for (const Event& event : c.events) {
      if (event.byte) {
        parser.Feed(*event.byte, event.elapsed_ms);
      } else {
        parser.Idle(event.elapsed_ms);
      }
    }
    EXPECT_EQ(parser.lone_escs(), c.lone_escs) << c.name;
  }
}

}  // namespace
}  // namespace quill
