/*
 * Checks the entry positions and bounds that VisitMessageList reports, and how Append joins
 * consecutive numbers, by collecting each (entry, number) visit into a vector.
 */
#include "export/message_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quill {
namespace {

using Visit = std::pair<int64_t, int64_t>;  // entry, number

std::vector<Visit> VisitAll(const MessageList& list, bool backward, int64_t lowest,
                            int64_t highest) {
  std::vector<Visit> visits;
  // These visits never stop early, so VisitMessageList has to return true.
  EXPECT_TRUE(VisitMessageList(list, backward, lowest, highest, [&](int64_t entry, int64_t number) {
    visits.emplace_back(entry, number);
    return true;
  }));
  return visits;
}

TEST(MessageListTest, VisitsTheEntriesWithinTheBaseInListOrder) {
  // The list 5-7;1;1;0;99 over a base of the numbers 1 to 8.
  const MessageList list({{5, 7}, {1, 1}, {1, 1}, {0, 0}, {99, 99}});
  // Seven entries: 3 from 5-7 and one each for 1, 1, 0 and 99; entries outside the base still
  // count.
  EXPECT_EQ(list.entries(), 7);
  struct Case {
    bool backward;
    int64_t lowest;
    int64_t highest;
    std::vector<Visit> visits;
  };
  // Positions stay those of the whole list: with 6..6 only number 6 is visited, still as entry 2.
  // Going backward, the repeated 1 comes first as entry 5. Nothing in the list lies within 8..20.
  const Case cases[] = {
      {false, 1, 8, {{1, 5}, {2, 6}, {3, 7}, {4, 1}, {5, 1}}},
      {true, 1, 8, {{5, 1}, {4, 1}, {3, 7}, {2, 6}, {1, 5}}},
      {false, 6, 6, {{2, 6}}},
      {true, 0, 99, {{7, 99}, {6, 0}, {5, 1}, {4, 1}, {3, 7}, {2, 6}, {1, 5}}},
      {false, 8, 20, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisitAll(list, c.backward, c.lowest, c.highest), c.visits)
        << c.backward << " " << c.lowest << "-" << c.highest;
  }
}

TEST(MessageListTest, AHugeRangeCostsOnlyTheNumbersOfTheBase) {
  // entries() is 99999999 + 1, but each range is clipped to lowest..highest before the loop, so
  // only three numbers are stepped through.
  const MessageList list({{1, 99999999}, {3, 3}});
  EXPECT_EQ(list.entries(), 100000000);
  // Entry positions count the whole list; only 900 to 902 are visited.
  EXPECT_EQ(VisitAll(list, false, 900, 902),
            (std::vector<Visit>{{900, 900}, {901, 901}, {902, 902}}));
  EXPECT_EQ(VisitAll(list, true, 900, 902),
            (std::vector<Visit>{{902, 902}, {901, 901}, {900, 900}}));
}

TEST(MessageListTest, AppendJoinsFollowingNumbersIntoOneRange) {
  MessageList list;
  for (int64_t number : {4, 5, 6, 9, 10, 10, 3}) list.Append(number);
  // 10 after 10 and 3 after 10 each open their own range; going backward, the visits run from
  // entry 7 down to entry 1.
  EXPECT_EQ(list.ranges(), (std::vector<NumberRange>{{4, 6}, {9, 10}, {10, 10}, {3, 3}}));
  EXPECT_EQ(list.entries(), 7);
  EXPECT_EQ(VisitAll(list, true, 1, 20),
            (std::vector<Visit>{{7, 3}, {6, 10}, {5, 10}, {4, 9}, {3, 6}, {2, 5}, {1, 4}}));
  list.Clear();
  EXPECT_EQ(list.entries(), 0);
  EXPECT_TRUE(VisitAll(list, false, 1, 20).empty());
}

TEST(MessageListTest, VisitingStopsWhenAskedTo) {
  const MessageList list({{1, 10}});
  int visits = 0;
  // The visit returns false at number 3, which ends the walk after three calls and makes the
  // result false.
  EXPECT_FALSE(VisitMessageList(list, false, 1, 10, [&](int64_t, int64_t number) {
    ++visits;
    return number < 3;
  }));
  EXPECT_EQ(visits, 3);
}

}  // namespace
}  // namespace quill
