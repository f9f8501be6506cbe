/*
 * Checks DecodeMessageSelection against -M texts: which are accepted and as which form, the exact
 * refusal message for texts that are no selection, the day number an -MN date yields, and the
 * ranges a list keeps. Each table-driven test streams the failing text into its assertion so a
 * failure names its case.
 */
#include "export/message_selection.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

using Form = MessageSelection::Form;

// The accepted L counts span the whole int16_t range, negatives included; every form other than
// kLastN leaves lastCount at 0.
TEST(DecodeMessageSelectionTest, AcceptedForms) {
  struct Case {
    const char* messageSpec;
    Form form;
    int16_t lastCount;
  };
  const Case cases[] = {
      {"", Form::kAll, 0},
      {"ALL", Form::kAll, 0},
      {"S", Form::kNew, 0},
      {"L25", Form::kLastN, 25},
      {"L0", Form::kLastN, 0},
      {"L-5", Form::kLastN, -5},
      {"L32767", Form::kLastN, 32767},
      {"L-32768", Form::kLastN, -32768},
      {"5-7;1;1", Form::kList, 0},
      {"0", Form::kList, 0},
      {"-5", Form::kList, 0},
      {"1845-", Form::kList, 0},
  };
  for (const Case& c : cases) {
    Result<MessageSelection> selection = DecodeMessageSelection(c.messageSpec);
    // Comparing the message with "" prints the refusal text when a case fails, and ASSERT ends the
    // test before the -> below reads a failed Result.
    ASSERT_EQ(selection.status().message(), "") << c.messageSpec;
    EXPECT_EQ(selection->form, c.form) << c.messageSpec;
    EXPECT_EQ(selection->lastCount, c.lastCount) << c.messageSpec;
  }
}

// Refusals of an L text end in " L" and of an N text in " N"; any other unreadable text gets the
// bare message. An L count is refused for a leading zero, a plus sign, a blank, a fraction, "-0"
// or a value past 32767. N needs exactly six digits that name a real day, so month 13, 30 February
// and 29 February 1997 fail.
TEST(DecodeMessageSelectionTest, RefusedForms) {
  struct Case {
    const char* messageSpec;
    const char* error;
  };
  const Case cases[] = {
      {"L", "INVALID MESSAGE PARAMETER L"},
      {"L05", "INVALID MESSAGE PARAMETER L"},
      {"LX", "INVALID MESSAGE PARAMETER L"},
      {"L+5", "INVALID MESSAGE PARAMETER L"},
      {"L5.5", "INVALID MESSAGE PARAMETER L"},
      {"L 5", "INVALID MESSAGE PARAMETER L"},
      {"L-0", "INVALID MESSAGE PARAMETER L"},
      {"L32768", "INVALID MESSAGE PARAMETER L"},
      {"N1231", "INVALID MESSAGE PARAMETER N"},
      {"N0131950", "INVALID MESSAGE PARAMETER N"},
      {"N", "INVALID MESSAGE PARAMETER N"},
      {"A", "INVALID MESSAGE PARAMETER"},
      {"ALLX", "INVALID MESSAGE PARAMETER"},
      {"SS", "INVALID MESSAGE PARAMETER"},
      // Days the calendar does not have, and letters.
      {"N131597", "INVALID MESSAGE PARAMETER N"},
      {"N023097", "INVALID MESSAGE PARAMETER N"},
      {"N000000", "INVALID MESSAGE PARAMETER N"},
      {"NABCDEF", "INVALID MESSAGE PARAMETER N"},
      {"N022997", "INVALID MESSAGE PARAMETER N"},
      {"N 11597", "INVALID MESSAGE PARAMETER N"},
      // Lists of no form the list syntax has.
      {"1-3-5", "INVALID MESSAGE PARAMETER"},
      {"1;X", "INVALID MESSAGE PARAMETER"},
      {"5X", "INVALID MESSAGE PARAMETER"},
      {"2.5", "INVALID MESSAGE PARAMETER"},
      {"-", "INVALID MESSAGE PARAMETER"},
      {"3--1", "INVALID MESSAGE PARAMETER"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeMessageSelection(c.messageSpec).status().message(), c.error) << c.messageSpec;
}

// The two dates lie 394 days apart (365 from 31 January 1995 to 31 January 1996, then 29 more),
// which is 35123 - 34729.
TEST(DecodeMessageSelectionTest, DateIsTheDayNumberOfItsSixCharacters) {
  Result<MessageSelection> selection = DecodeMessageSelection("N013195");
  ASSERT_EQ(selection.status().message(), "");
  EXPECT_EQ(selection->form, Form::kSinceDate);
  EXPECT_EQ(selection->dateLimit, 34729);  // 31 January 1995
  selection = DecodeMessageSelection("N022996");  // 29 February 1996
  ASSERT_EQ(selection.status().message(), "");
  EXPECT_EQ(selection->dateLimit, 35123);
}

// Ranges keep list order and duplicates. A missing start becomes 0, and an open or too large end
// becomes 16777216. A range lying wholly above that limit, like the lone 99999999, is dropped.
TEST(DecodeMessageSelectionTest, ListsKeepTheirRangesWithinTheMessageNumbers) {
  struct Case {
    const char* messageSpec;
    std::vector<NumberRange> list;
  };
  const Case cases[] = {
      {"5-7;1;1", {{5, 7}, {1, 1}, {1, 1}}},
      {"-5", {{0, 5}}},
      {"1845-", {{1845, 16777216}}},
      {"1-99999999;99999999;4", {{1, 16777216}, {4, 4}}},
  };
  for (const Case& c : cases) {
    Result<MessageSelection> selection = DecodeMessageSelection(c.messageSpec);
    ASSERT_EQ(selection.status().message(), "") << c.messageSpec;
    EXPECT_EQ(selection->list, c.list) << c.messageSpec;
  }
}

}  // namespace
}  // namespace quill
