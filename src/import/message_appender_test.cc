#include "import/message_appender.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/part_header.h"
#include "platform/file_system_wrapper.h"
#include "platform/posix_file.h"
#include "platform/system_clock.h"
#include "sample/host_files.h"
#include "support/current_directory.h"
#include "support/fault_file_system.h"
#include "support/test_host.h"

namespace quill {
namespace {

using namespace std::string_literals;
using testing::CurrentDirectoryScope;
using testing::TestHost;

constexpr char kSep = '\xE3';

// A clock whose waiting can change the world: `onSleep` runs after each wait.
class HookedClock : public FakeClock {
 public:
  std::function<void()> onSleep;
  void SleepMs(int milliseconds) override {
    FakeClock::SleepMs(milliseconds);
    if (onSleep) onSleep();
  }
};

// The header block of a base: numbers as MBF bytes, then the other fields.
std::string BaseHeader(const std::string& high, const std::string& low, const std::string& active,
                       const std::string& preserved, const std::string& lock,
                       const std::string& reserved) {
  return high + low + active + preserved + lock + reserved;
}

class MessageAppenderTest : public ::testing::Test {
 protected:
  MessageAppenderTest() {
    values_.fromName = "SYSOP";
    values_.toName = "JOHN DOE";
    values_.subject = "HELLO";
  }

  Host HostWith(FileSystem& files) {
    return Host{files,  test_.screen,      test_.keyboard, test_.signals,
                clock_, test_.environment, test_.shell,    test_.errors};
  }

  // Appends one part holding `text` (before padding) through `host`.
  Result<AppendResult> Append(Host& host, const std::string& text) {
    std::string padded = text;
    std::optional<uint8_t> blocks = PadMessageText(padded, ExtendedHeaderCount(values_));
    EXPECT_TRUE(blocks.has_value());
    MessagePart part{
        values_, 0, 0, blocks.value_or(0), BuildPartExtendedHeaders(values_, 0, "", '\xE3'),
        padded};
    return AppendMessagePart(host, base_, part);
  }
  Result<AppendResult> Append(const std::string& text) {
    Host host = HostWith(direct_);
    return Append(host, text);
  }
  // The outcome of an append that met no failing read or write.
  static std::optional<AppendOutcome> Outcome(const Result<AppendResult>& result) {
    if (!result) return std::nullopt;
    return result->outcome;
  }

  std::string Base() const { return ReadHostFile(base_); }
  std::string Index() const { return ReadHostFile(base_ + ".idx"); }

  // A base of 1280 bytes whose highest number is 9, and its index of 9 records.
  // Only what an append looks at is real: the last record names message 9 at
  // 1152, and its header block there counts 1 block.
  void WriteBaseOfNine() {
    WriteHostFile(base_, BaseHeader("\x00\x00\x10\x84"s, "\x00\x00\x00\x81"s, "\x00\x00\x10\x84"s,
                                    "\x12\x34\x56\x78"s, "      ", std::string(106, 'R')) +
                             kNineMessages);
    WriteHostFile(base_ + ".idx", kNineRecords);
  }
  const std::string kNineMessages = std::string(1024 + 9, 'm') + "\x01" + std::string(118, 'm');
  const std::string kNineRecords =
      std::string(512, 'i') + "\x80\x04\x00\x00"s + std::string(60, 'i');
  // A base of 768 bytes numbered from 5 to 9, and its index of 5 records:
  // the last names message 9 at 640, one block long.
  void WriteBaseFromFive() {
    WriteHostFile(base_, BaseHeader("\x00\x00\x10\x84"s, "\x00\x00\x20\x83"s, "\x00\x00\x20\x83"s,
                                    "\x12\x34\x56\x78"s, "      ", std::string(106, 'R')) +
                             kFiveMessages);
    WriteHostFile(base_ + ".idx", kFiveRecords);
  }
  const std::string kFiveMessages = std::string(512 + 9, 'm') + "\x01" + std::string(118, 'm');
  const std::string kFiveRecords =
      std::string(256, 'i') + "\x80\x02\x00\x00"s + std::string(60, 'i');

  TempDir dir_;
  CurrentDirectoryScope inside_{dir_.path()};
  TestHost test_;
  HookedClock clock_;
  DirectFileSystem direct_;
  std::string base_ = dir_.Join("MSGS");
  MessageValues values_;
};

TEST_F(MessageAppenderTest, AppendsBehindA1280ByteBaseWhoseHighestNumberIs9) {
  WriteBaseOfNine();
  Result<AppendResult> result = Append("HELLO WORLD"s + kSep);
  ASSERT_EQ(Outcome(result), AppendOutcome::kAppended);
  EXPECT_EQ(result->messageNumber, 10);

  const std::string header = BaseHeader("\x00\x00\x20\x84"s,  // high 10
                                        "\x00\x00\x00\x81"s,  // low 1, unchanged
                                        "\x00\x00\x20\x84"s,  // active 10
                                        "\x12\x34\x56\x78"s, "      ", std::string(106, 'R'));
  const std::string message =
      " "s                 // status
      "\x00\x00\x20\x84"s  // messageNumber 10
      "\x00\x00\x00\x00"s  // referenceNumber
      "\x02"s              // blockCount: 128 + 12 bytes
      "12-12-26"s
      "18:30"s                      // the clock's date and time
      "JOHN DOE                 "s  // toName
      + std::string(4, '\0') +      // readDate
      "      "s                     // readTime, replyStatus: blank
      "SYSOP                    "s  // fromName
      "HELLO                    "s  // subject
      "            "s               // password: blank
      "\xE1 "s +
      std::string(6, '\0') +  // active, echo, reserved, flags, last
      "HELLO WORLD\xE3"s + std::string(116, ' ');
  EXPECT_EQ(Base(), header + kNineMessages + message);
  EXPECT_EQ(Index(), kNineRecords +
                         "\x00\x05\x00\x00"s  // headerOffset 1280
                         "\x0A\x00\x00\x00"s  // messageNumber 10
                         "JOHN DOE                 "s
                         "SYSOP                    "s
                         " "s         // status
                         "\x1F\xB5"s  // dateDay of 12-12-26: 46367
                         "\x00\x00\x00"s);
}

// Message N's index record is record N - lowest: with the lowest number 5,
// message 10 gets the sixth record, at 320, directly behind the five.
TEST_F(MessageAppenderTest, IndexRecordOfMessageNIsRecordNLessTheLowest) {
  WriteBaseFromFive();
  Result<AppendResult> result = Append("HELLO"s + kSep);
  ASSERT_EQ(Outcome(result), AppendOutcome::kAppended);
  EXPECT_EQ(result->messageNumber, 10);
  const std::string base = Base();
  EXPECT_EQ(base.substr(0, 12),
            "\x00\x00\x20\x84"s    // high 10
            "\x00\x00\x20\x83"s    // low 5, unchanged
            "\x00\x00\x40\x83"s);  // active 6
  EXPECT_EQ(base.substr(128, kFiveMessages.size()), kFiveMessages);
  ASSERT_EQ(base.size(), 768u + 256u);
  EXPECT_EQ(base.substr(768 + 1, 4), "\x00\x00\x20\x84"s);  // messageNumber 10
  ASSERT_EQ(Index().size(), 384u);
  EXPECT_EQ(Index().substr(0, 320), kFiveRecords);
  EXPECT_EQ(Index().substr(320, 8),
            "\x00\x03\x00\x00"     // headerOffset 768
            "\x0A\x00\x00\x00"s);  // messageNumber 10
}

TEST_F(MessageAppenderTest, MessageOfAWholeNumberOfBlocksHasNoPadding) {
  WriteBaseOfNine();
  const std::string text = std::string(127, 'x') + kSep;  // 128 + 128 bytes
  ASSERT_EQ(Outcome(Append(text)), AppendOutcome::kAppended);
  std::string base = Base();
  ASSERT_EQ(base.size(), 1280u + 256u);
  EXPECT_EQ(base[1280 + 9], '\x02');
  EXPECT_EQ(base.substr(1280 + 128), text);
}

TEST_F(MessageAppenderTest, InitialisesABaseThatHoldsNothing) {
  // Not initialised: lowest number 0, counting nothing; preserved and
  // reserved bytes, a zeroed lock field, an empty index.
  WriteHostFile(base_, BaseHeader(std::string(12, '\0'), "PRSV", std::string(6, '\0'),
                                  std::string(106, 'R'), "", ""));
  WriteHostFile(base_ + ".idx", "");
  Result<AppendResult> result = Append("A"s + kSep);
  ASSERT_EQ(Outcome(result), AppendOutcome::kAppended);
  EXPECT_EQ(result->messageNumber, 1);
  EXPECT_EQ(Base().substr(0, 128),
            BaseHeader("\x00\x00\x00\x81"s, "\x00\x00\x00\x81"s, "\x00\x00\x00\x81"s, "PRSV",
                       "      ", std::string(106, ' ')));
  ASSERT_EQ(Index().size(), 64u);
  EXPECT_EQ(Index().substr(0, 8), "\x80\x00\x00\x00\x01\x00\x00\x00"s);
}

TEST_F(MessageAppenderTest, NumbersOfZeroOverMessagesOrBesideIndexRecordsAreDamage) {
  const std::string header =
      BaseHeader(std::string(12, '\0'), "PRSV", "      ", std::string(106, 'R'), "", "");
  struct Case {
    std::string base;
    std::string index;
    std::string damage;
  };
  const Case cases[] = {
      {header + std::string(256, 'm'), "",
       "it is not initialised (lowest message number 0), but holds 256 bytes behind its header "
       "block"},
      {header, std::string(640, 'i'),
       "it is not initialised (lowest message number 0), but its index holds 640 bytes"},
      {"", std::string(10, 'i'),
       "it is not initialised (lowest message number 0), but its index holds 10 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    WriteHostFile(base_, c.base);
    WriteHostFile(base_ + ".idx", c.index);
    Result<AppendResult> result = Append("A"s + kSep);
    ASSERT_EQ(Outcome(result), AppendOutcome::kDamaged);
    EXPECT_EQ(result->damage, c.damage);
    EXPECT_EQ(Base(), c.base);
    EXPECT_EQ(Index(), c.index);
  }
}

TEST_F(MessageAppenderTest, FullIndexTakesNoMessage) {
  // Messages 1 to 32767; the last record names message 32767 at 128.
  WriteHostFile(base_, BaseHeader("\x00\xFE\x7F\x8F"s, "\x00\x00\x00\x81"s, "\x00\xFE\x7F\x8F"s,
                                  "PRSV", "      ", std::string(106, '\0')) +
                           std::string(9, 'm') + "\x01" + std::string(118, 'm'));
  WriteHostFile(base_ + ".idx", std::string((kMaxIndexRecords - 1) * 64, 'i') +
                                    "\x80\x00\x00\x00"s + std::string(60, 'i'));
  const std::string before = Base();
  EXPECT_EQ(Outcome(Append("A"s + kSep)), AppendOutcome::kBaseFull);
  EXPECT_EQ(Base(), before);
  EXPECT_EQ(Index().size(), static_cast<size_t>(kMaxIndexRecords * 64));
}

// Every failing file operation of an append leaves the base and the index
// exactly as they were, whatever step it hits.
TEST_F(MessageAppenderTest, AnyFailedOperationLeavesBaseAndIndexAsTheyWere) {
  struct Setup {
    const char* name;
    std::function<void()> write;
  };
  const Setup setups[] = {
      {"base of nine", [this] { WriteBaseOfNine(); }},
      {"base numbered from five", [this] { WriteBaseFromFive(); }},
      {"base to initialise",
       [this] {
         WriteHostFile(base_, BaseHeader(std::string(12, '\0'), "PRSV", "      ",
                                         std::string(106, 'R'), "", ""));
         WriteHostFile(base_ + ".idx", "");
       }},
  };
  const FileOperation kinds[] = {FileOperation::kWrite, FileOperation::kTruncate,
                                 FileOperation::kRead, FileOperation::kLength,
                                 FileOperation::kOpen};
  for (const Setup& setup : setups) {
    for (FileOperation kind : kinds) {
      // A first append counts the operations of this kind.
      setup.write();
      FaultInjectionFileSystem counting(direct_);
      Host countingHost = HostWith(counting);
      ASSERT_EQ(Outcome(Append(countingHost, "TEXT"s + kSep)), AppendOutcome::kAppended);
      const int64_t operations = counting.Count(kind);
      // The writes: the lock mark, the message, the index record, the header.
      if (kind == FileOperation::kWrite) {
        EXPECT_EQ(operations, 4) << setup.name;
      }
      for (int64_t nth = 1; nth <= operations; ++nth) {
        setup.write();
        const std::string base = Base();
        const std::string index = Index();
        FaultInjectionFileSystem faulty(direct_);
        faulty.FailNth(kind, nth, FailureKind::kNoSpace);
        Host host = HostWith(faulty);
        Result<AppendResult> result = Append(host, "TEXT"s + kSep);
        SCOPED_TRACE(std::string(setup.name) + ", kind " + std::to_string(static_cast<int>(kind)) +
                     ", operation " + std::to_string(nth));
        EXPECT_FALSE(result);
        EXPECT_EQ(result.status().message(), kAppendUndone);
        EXPECT_EQ(Base(), base);
        EXPECT_EQ(Index(), index);
      }
    }
  }
}

TEST_F(MessageAppenderTest, WaitsWhileAnotherWriterHoldsTheLockField) {
  WriteBaseOfNine();
  WriteHostFile(base_, Base().replace(16, 6, "LOCKED"));
  // The other writer finishes after three seconds and leaves six blanks.
  clock_.onSleep = [this] {
    if (clock_.slept_ms >= 3000 && Base().substr(16, 6) == "LOCKED") {
      WriteHostFile(base_, Base().replace(16, 6, "      "));
    }
  };
  ASSERT_EQ(Outcome(Append("A"s + kSep)), AppendOutcome::kAppended);
  EXPECT_GE(clock_.slept_ms, 3000);
  EXPECT_LT(clock_.slept_ms, 6000);
  EXPECT_EQ(Base().substr(16, 6), "      ");
  EXPECT_EQ(Base().substr(0, 4), "\x00\x00\x20\x84"s);
}

TEST_F(MessageAppenderTest, LockNeverReleasedEndsWithoutWriting) {
  WriteBaseOfNine();
  WriteHostFile(base_, Base().replace(16, 6, "LOCKED"));
  const std::string base = Base();
  EXPECT_EQ(Outcome(Append("A"s + kSep)), AppendOutcome::kLocked);
  EXPECT_EQ(clock_.slept_ms, 30000);
  EXPECT_EQ(Base(), base);
  EXPECT_EQ(Index(), kNineRecords);
}

TEST_F(MessageAppenderTest, SignalWhileWaitingEndsWithoutWriting) {
  WriteBaseOfNine();
  WriteHostFile(base_, Base().replace(16, 6, "LOCKED"));
  const std::string base = Base();
  clock_.onSleep = [this] { test_.signals.interrupted = clock_.slept_ms >= 1000; };
  EXPECT_EQ(Outcome(Append("A"s + kSep)), AppendOutcome::kInterrupted);
  EXPECT_LT(clock_.slept_ms, 30000);
  EXPECT_EQ(Base(), base);
}

TEST_F(MessageAppenderTest, WaitsForTheRecordLockOfAnotherProcess) {
  WriteBaseOfNine();
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other process holds the lock field until told to let go, then ends.
    Result<std::unique_ptr<PosixFile>> file = PosixFile::Open(base_, OpenMode::kReadWrite);
    bool locked = file && (*file)->TryLockRange(16, 6);
    char byte = locked ? 'L' : 'F';
    (void)!write(ready[1], &byte, 1);
    (void)!read(release[0], &byte, 1);
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'L');
  // At its first wait the appender has found the lock taken: the base must
  // still be as it was; then the holder lets go and is gone before the next try.
  std::string baseWhileHeld;
  bool released = false;
  clock_.onSleep = [&] {
    if (released) return;
    baseWhileHeld = Base();
    (void)!write(release[1], "u", 1);
    int status = 0;
    waitpid(child, &status, 0);
    released = true;
  };
  EXPECT_EQ(Outcome(Append("A"s + kSep)), AppendOutcome::kAppended);
  EXPECT_TRUE(released);
  EXPECT_EQ(baseWhileHeld.size(), 1280u);
  EXPECT_EQ(Base().size(), 1280u + 256u);
  if (!released) {
    (void)!write(release[1], "u", 1);
    waitpid(child, nullptr, 0);
  }
  close(ready[0]);
  close(release[1]);
}

// Records the write-back hints given to the files it opens: offset and length.
class WriteBackRecorder : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  std::vector<std::pair<int64_t, int64_t>> hints;

  Result<std::unique_ptr<File>> Open(std::string_view path, OpenMode mode) override {
    Result<std::unique_ptr<File>> file = FileSystemWrapper::Open(path, mode);
    if (!file) return file.status();
    return std::unique_ptr<File>(std::make_unique<Recording>(std::move(*file), hints));
  }

 private:
  class Recording : public FileWrapper {
   public:
    Recording(std::unique_ptr<File> target, std::vector<std::pair<int64_t, int64_t>>& hints)
        : FileWrapper(std::move(target)), hints_(hints) {}
    void StartWriteBack(int64_t offset, int64_t length) override {
      hints_.emplace_back(offset, length);
    }

   private:
    std::vector<std::pair<int64_t, int64_t>>& hints_;
  };
};

// The base starts on its way to the disk only where an append completes a
// stretch of 4 MB, from its second page on: the first holds the base
// header, which every append rewrites.
TEST_F(MessageAppenderTest, WriteBackStartsBehindEachCompletedStretch) {
  constexpr int64_t kStretch = 4 * 1024 * 1024;
  // Message 9 of one block ends 128 bytes before the first 4 MB; its index
  // record (the ninth, at 512) holds its offset 0x3FFF00.
  const int64_t ninth = kStretch - 256;
  WriteHostFile(base_, BaseHeader("\x00\x00\x10\x84"s, "\x00\x00\x00\x81"s, "\x00\x00\x10\x84"s,
                                  "PRSV", "      ", std::string(106, '\0')) +
                           std::string(static_cast<size_t>(ninth) - 128, 'm') +
                           std::string(9, 'm') + "\x01" + std::string(118, 'm'));
  WriteHostFile(base_ + ".idx", std::string(512, 'i') + "\x00\xFF\x3F\x00"s + std::string(60, 'i'));
  WriteBackRecorder files(direct_);
  Host host = HostWith(files);
  const std::string text = std::string(127, 'x') + kSep;  // two blocks with the header
  Result<AppendResult> first = Append(host, text);
  ASSERT_TRUE(first) << first.status().message();
  ASSERT_EQ(first->outcome, AppendOutcome::kAppended);
  EXPECT_EQ(files.hints, (std::vector<std::pair<int64_t, int64_t>>{{4096, kStretch - 4096}}));
  // The next message lies within the second stretch: nothing more is final.
  Result<AppendResult> second = Append(host, text);
  ASSERT_TRUE(second) << second.status().message();
  ASSERT_EQ(second->outcome, AppendOutcome::kAppended);
  EXPECT_EQ(files.hints.size(), 1u);
  EXPECT_EQ(Base().size(), static_cast<size_t>(ninth) + 128 + 2 * 256);
}

TEST(DateDayTest, UnknownDateGivesZero) {
  EXPECT_EQ(DateDay("00-00-00"), 0);
  EXPECT_EQ(DateDay("01-15-97"), 35444);
  EXPECT_EQ(DateDay("12-12-26"), 46367);
}

}  // namespace
}  // namespace quill
