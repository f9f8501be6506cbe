#include "msgbase/day_number.h"

#include <gtest/gtest.h>

#include <vector>

namespace quill {
namespace {

TEST(DateToJulianDayTest, DayNumbers) {
  struct Case {
    const char* date;
    int32_t day;
  };
  const std::vector<Case> cases = {
      // 1990s: consecutive across year ends and leap days.
      {"123195", 35063}, {"010196", 35064}, {"022996", 35123}, {"030196", 35124},
      {"010197", 35430}, {"123199", 36524}, {"011597", 35444},
      // Years 00 to 78 are in the 2000s, as the BBS's own indexes date them.
      {"010100", 36525}, {"022900", 36584}, {"030100", 36585}, {"040524", 45386},
      {"123178", 65379},
      // 79 is the first year read as 19yy.
      {"010179", 28855},
      // A day beyond the month's length is simply added.
      {"043195", 34819}, {"050195", 34819},
  };
  for (const Case& c : cases) EXPECT_EQ(DateToJulianDay(c.date), c.day) << c.date;
}

TEST(DateToJulianDayTest, MonthOutsideTableCountsAsJanuary) {
  EXPECT_EQ(DateToJulianDay("130196"), DateToJulianDay("010196"));
  EXPECT_EQ(DateToJulianDay("000196"), DateToJulianDay("010196"));
  EXPECT_EQ(DateToJulianDay("AB0196"), DateToJulianDay("000196"));
  EXPECT_EQ(DateToJulianDay(""), DateToJulianDay("000000"));
}

TEST(IsCalendarDateTest, DaysOfTheCalendarOnly) {
  for (const char* date :
       {"011597", "123199", "022996", "022900", "022876", "013178", "043079", "010100"}) {
    EXPECT_TRUE(IsCalendarDate(date)) << date;
  }
  for (const char* date : {"131597", "003197", "023097", "022997", "022999", "043179", "000000",
                           "ABCDEF", "01159", "0115977", "01 597", "+11597", ""}) {
    EXPECT_FALSE(IsCalendarDate(date)) << date;
  }
}

}  // namespace
}  // namespace quill
