#include "check/base_repair.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "check/base_checker.h"
#include "gtest/gtest.h"
#include "sample/bbs_tree.h"
#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/file_edit.h"
#include "support/five_messages.h"
#include "support/held_lock_field.h"
#include "support/host_doubles.h"

namespace quill {
namespace {

using testing::Int32Le;
using testing::FiveMessages;
using std::string_literals::operator""s;
using testing::OverwriteBytes;

// Five messages of two blocks each: the base 1408 bytes, the index 320.
class BaseRepairTest : public ::testing::Test {
 protected:
  BaseRepairTest() { Build(FiveMessages()); }

  void Build(const BbsSpec& spec) {
    bbs_ = std::make_unique<BbsTree>(spec);
    base_ = bbs_->MessageBaseFile(0);
    index_ = bbs_->MessageIndexFile(0);
    baseBefore_ = ReadHostFile(base_);
    indexBefore_ = ReadHostFile(index_);
  }

  // What a killed append of ours leaves: "LOCKED", the next message's bytes
  // and its index record, the base header not yet counting them.
  void LeaveAnInterruptedAppend() {
    OverwriteBytes(base_, 16, "LOCKED");
    WriteHostFile(base_, ReadHostFile(base_) + std::string(300, 'x'));
    WriteHostFile(index_, indexBefore_ + Int32Le(static_cast<int32_t>(baseBefore_.size())) +
                              std::string(60, ' '));
  }

  // The clock stands `seconds` after the base's last change.
  void BaseChangedSecondsAgo(int64_t seconds) {
    clock_.epoch_seconds = files_.ModificationTime(base_)->epochSeconds + seconds;
  }

  int64_t Repair() {
    lines_.clear();
    return RepairMessageBase(files_, clock_, base_,
                             [&](const std::string& line) { lines_.push_back(line); });
  }

  std::vector<std::string> Problems() {
    std::vector<std::string> problems;
    CheckMessageBase(files_, base_, [&](const std::string& line) { problems.push_back(line); });
    return problems;
  }

  std::unique_ptr<BbsTree> bbs_;
  std::string base_;
  std::string index_;
  std::string baseBefore_;
  std::string indexBefore_;
  DirectFileSystem files_;
  FakeClock clock_;
  std::vector<std::string> lines_;
};

TEST_F(BaseRepairTest, SoundBaseIsNotTouched) {
  BaseChangedSecondsAgo(3600);
  EXPECT_EQ(Repair(), 0);
  EXPECT_TRUE(lines_.empty());
  EXPECT_EQ(ReadHostFile(base_), baseBefore_);
}

// Behind a last message of two blocks, and behind one of 191 blocks: every
// block of the last counted message stays.
TEST_F(BaseRepairTest, InterruptedAppendOfAMinuteAgoIsUndone) {
  BbsSpec long_last = FiveMessages();
  std::string line(120, 'L');
  long_last.conferences[0].messages[4].lines = std::vector<std::string>(200, line);
  for (const BbsSpec& spec : {FiveMessages(), long_last}) {
    Build(spec);
    SCOPED_TRACE("base of " + std::to_string(baseBefore_.size()) + " bytes");
    LeaveAnInterruptedAppend();
    BaseChangedSecondsAgo(60);
    EXPECT_EQ(Repair(), 3);
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "repaired: cut 300 bytes behind message 5, left by an interrupted append",
                          "repaired: cut 64 bytes of the index behind the record of message 5, "
                          "left by an interrupted append",
                          "repaired: cleared the lock field \"LOCKED\" (no program holds the "
                          "lock; the base unchanged for 60 seconds)"}));
    EXPECT_EQ(ReadHostFile(base_), baseBefore_.substr(0, 16) + "      " + baseBefore_.substr(22));
    EXPECT_EQ(ReadHostFile(index_), indexBefore_);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
  }
}

TEST_F(BaseRepairTest, LockYoungerThanAMinuteIsLeftAloneWithEverythingElse) {
  LeaveAnInterruptedAppend();
  const std::string base = ReadHostFile(base_);
  const std::string index = ReadHostFile(index_);
  BaseChangedSecondsAgo(59);
  EXPECT_EQ(Repair(), 0);
  EXPECT_EQ(lines_, std::vector<std::string>{
                        "left alone: the lock field holds \"LOCKED\", and the base changed 59 "
                        "seconds ago: a writer may be at work (cleared once it has stood for a "
                        "minute)"});
  EXPECT_EQ(ReadHostFile(base_), base);
  EXPECT_EQ(ReadHostFile(index_), index);
}

// A lock held by another open of the base (an open file description lock
// conflicts with this process's record lock as another process's would).
TEST_F(BaseRepairTest, BaseLockedByAnotherWriterIsLeftAlone) {
  LeaveAnInterruptedAppend();
  const std::string base = ReadHostFile(base_);
  BaseChangedSecondsAgo(3600);
  testing::HeldLockField lock(base_);
  ASSERT_TRUE(lock.held());
  EXPECT_EQ(Repair(), 0);
  lock.Release();
  EXPECT_EQ(lines_, std::vector<std::string>{
                        "left alone: another program holds the base's lock: a writer is at work"});
  EXPECT_EQ(ReadHostFile(base_), base);
}

TEST_F(BaseRepairTest, DamageIsLeftAloneButAStaleLockIsCleared) {
  OverwriteBytes(base_, 16, "LOCKED");
  OverwriteBytes(base_, 4, "\0\0\0\0"s);  // lowest number zeroed
  const std::string base = ReadHostFile(base_);
  BaseChangedSecondsAgo(600);
  EXPECT_EQ(Repair(), 1);
  EXPECT_EQ(lines_, (std::vector<std::string>{
                        "left alone: the base and its index do not agree (its lowest message "
                        "number is 0, but its highest is 5 and its active count 5)",
                        "repaired: cleared the lock field \"LOCKED\" (no program holds the lock; "
                        "the base unchanged for 10 minutes)"}));
  EXPECT_EQ(ReadHostFile(base_), base.substr(0, 16) + "      " + base.substr(22));
  EXPECT_EQ(ReadHostFile(index_), indexBefore_);
}

TEST_F(BaseRepairTest, HeaderOfZerosOverMessagesIsLeftAlone) {
  // Numbers of 0 with a message behind the header block and its index record
  // beside it, and no writer's "LOCKED": a header that lost its numbers, not
  // leftovers to cut.
  const std::string message = std::string(9, 'x') + "\x02" + std::string(246, 'x');
  const std::string record = Int32Le(128) + Int32Le(1) + std::string(56, ' ');
  const std::string base = std::string(16, '\0') + "      " + std::string(106, '\0') + message;
  WriteHostFile(base_, base);
  WriteHostFile(index_, record);
  BaseChangedSecondsAgo(120);
  EXPECT_EQ(Repair(), 0);
  EXPECT_EQ(lines_, (std::vector<std::string>{
                        "left alone: the base and its index do not agree (it is not initialised "
                        "(lowest message number 0), but holds 256 bytes behind its header block)"}));
  EXPECT_EQ(ReadHostFile(base_), base);
  EXPECT_EQ(ReadHostFile(index_), record);

  // "LOCKED", but more than the one index record a first append writes.
  WriteHostFile(base_, std::string(16, '\0') + "LOCKED" + std::string(106, '\0'));
  WriteHostFile(index_, record + record);
  lines_.clear();
  EXPECT_EQ(Repair(), 1);
  EXPECT_EQ(lines_[0],
            "left alone: the base and its index do not agree (it is not initialised "
            "(lowest message number 0), but its index holds 128 bytes)");
  EXPECT_EQ(ReadHostFile(index_), record + record);

  WriteHostFile(base_, std::string(128, '\0'));
  WriteHostFile(index_, record);
  lines_.clear();
  EXPECT_EQ(Repair(), 0);
  EXPECT_EQ(lines_, (std::vector<std::string>{
                        "left alone: the base and its index do not agree (it is not initialised "
                        "(lowest message number 0), but its index holds 64 bytes)"}));
  EXPECT_EQ(ReadHostFile(base_), std::string(128, '\0'));
  EXPECT_EQ(ReadHostFile(index_), record);
}

// Bytes behind the last message that belong to another message the base
// counts (it overlaps the messages behind it, or it was placed behind the
// last) are damage: cutting them would cut that message.
TEST_F(BaseRepairTest, BytesOfAnotherCountedMessageBehindTheLastAreNotCut) {
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::string damage;
  };
  const Case cases[] = {
      {"message 3 reaching past message 5",
       [this] {
         OverwriteBytes(base_, 640 + 9, "\x07");  // 7 blocks, to 1536
         WriteHostFile(base_, ReadHostFile(base_) + std::string(300, 'x'));
       },
       "message 3 ends at byte 1536, behind the end of its last message (1408)"},
      {"message 4 moved behind message 5",
       [this] {
         WriteHostFile(base_, ReadHostFile(base_) + baseBefore_.substr(896, 256));
         OverwriteBytes(index_, 192, Int32Le(1408));
       },
       "message 4 ends at byte 1664, behind the end of its last message (1408)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHostFile(base_, baseBefore_);
    WriteHostFile(index_, indexBefore_);
    c.edit();
    const std::string base = ReadHostFile(base_);
    const std::string index = ReadHostFile(index_);
    BaseChangedSecondsAgo(3600);
    EXPECT_EQ(Repair(), 0);
    EXPECT_EQ(lines_, std::vector<std::string>{"left alone: the base and its index do not agree (" +
                                               c.damage + ")"});
    EXPECT_EQ(ReadHostFile(base_), base);
    EXPECT_EQ(ReadHostFile(index_), index);
  }
}

TEST_F(BaseRepairTest, FirstAppendToANewBaseInterrupted) {
  // The header block marked "LOCKED", the first message behind it and its
  // index record written, the header not yet initialised.
  WriteHostFile(base_,
                std::string(16, '\0') + "LOCKED" + std::string(106, '\0') + std::string(256, 'x'));
  WriteHostFile(index_, Int32Le(128) + Int32Le(1) + std::string(56, ' '));
  BaseChangedSecondsAgo(120);
  EXPECT_EQ(Repair(), 3);
  EXPECT_EQ(lines_[0],
            "repaired: cut 256 bytes behind the base's header block, left by an "
            "interrupted append");
  EXPECT_EQ(lines_[1],
            "repaired: cut the index's 64 bytes (the base counts no message), left "
            "by an interrupted append");
  EXPECT_EQ(ReadHostFile(base_), std::string(16, '\0') + "      " + std::string(106, '\0'));
  EXPECT_EQ(ReadHostFile(index_), "");
  EXPECT_EQ(Problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace quill
