/*
 * Tests zero padding and the year's last two digits, the clock path dropping seconds, a real
 * file's local modification time, and the zero texts for missing or empty files.
 */
#include "import/file_date.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/host_doubles.h"

namespace quill {
namespace {

// Sets the file's modification time to a local date and time.
void SetLocalModificationTime(const std::string& path, int year, int month, int day, int hour,
                              int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // The odd seconds value shows that seconds never reach the "hh:mm" text.
  local.tm_sec = 42;
  // With -1, mktime works out daylight saving itself, so the local time set here is the one read
  // back.
  local.tm_isdst = -1;
  // The access and modification times, in that order, get the same instant with no nanoseconds.
  timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileDateTest, FormatsTwoDigitFieldsAndTheYearOfTheCentury) {
  MessageDateTime early = FormatMessageDateTime(1997, 1, 5, 9, 7);
  EXPECT_EQ(early.date, "01-05-97");
  EXPECT_EQ(early.time, "09:07");
  MessageDateTime late = FormatMessageDateTime(2026, 12, 31, 23, 59);
  EXPECT_EQ(late.date, "12-31-26");
  EXPECT_EQ(late.time, "23:59");
}

TEST(FileDateTest, CurrentDateTimeDropsTheSeconds) {
  FakeClock clock;
  // A leap day at 00:05:59 checks zero padding, 2000 becoming "00", and that the 59 seconds are
  // not rounded into the minute.
  clock.now = {2000, 2, 29, 0, 5, 59};
  MessageDateTime now = CurrentDateTime(clock);
  EXPECT_EQ(now.date, "02-29-00");
  EXPECT_EQ(now.time, "00:05");
}

TEST(FileDateTest, FileDateIsTheLocalModificationTimeOnTheTwentyFourHourClock) {
  TempDir dir;
  DirectFileSystem files;
  WriteHostFile(dir.Join("NEWS.TXT"), "news\r\n");
  SetLocalModificationTime(dir.Join("NEWS.TXT"), 1996, 12, 10, 15, 45);
  MessageDateTime taken = GetFileDateTime(files, dir.Join("NEWS.TXT"));
  EXPECT_EQ(taken.date, "12-10-96");
  EXPECT_EQ(taken.time, "15:45");
}

TEST(FileDateTest, MissingOrEmptyFileHasNoDate) {
  TempDir dir;
  DirectFileSystem files;
  WriteHostFile(dir.Join("EMPTY.TXT"), "");
  for (const std::string& path : {dir.Join("EMPTY.TXT"), dir.Join("MISSING.TXT")}) {
    MessageDateTime taken = GetFileDateTime(files, path);
    EXPECT_EQ(taken.date, "00-00-00") << path;
    EXPECT_EQ(taken.time, "00:00") << path;
  }
}

}  // namespace
}  // namespace quill
