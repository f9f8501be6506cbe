// A Status and a Result carry a failure's message, detail, path, system
// error and kind, or a value.
#include "platform/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace quill {
namespace {

TEST(StatusTest, OkOrFailureWithMessageAndSystemError) {
  const Status ok;
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.message(), "");
  EXPECT_EQ(ok.systemError(), 0);

  const Status failed = Status::Error("BASE.IDX: cannot be read", ENOSPC);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.message(), "BASE.IDX: cannot be read");
  EXPECT_EQ(failed.systemError(), ENOSPC);
  EXPECT_EQ(Status::Error("no system error").systemError(), 0);
}

// Every failure has a kind, kOther unless one is given; only ok has none.
TEST(StatusTest, FailureKind) {
  EXPECT_EQ(Status().kind(), FailureKind::kNone);
  EXPECT_EQ(Status::Error("refused", EPERM).kind(), FailureKind::kOther);
  EXPECT_EQ(Status::Error("refused", 0, FailureKind::kNone).kind(), FailureKind::kOther);
  const Status full = Status::Error("MSGS: cannot be written", ENOSPC, FailureKind::kNoSpace);
  EXPECT_EQ(full.kind(), FailureKind::kNoSpace);
  EXPECT_EQ(full.systemError(), ENOSPC);
  const Status ended = Status::Error(FailureKind::kInterrupted, "ended while waiting");
  EXPECT_FALSE(ended.ok());
  EXPECT_EQ(ended.kind(), FailureKind::kInterrupted);
  EXPECT_EQ(ended.message(), "ended while waiting");
  EXPECT_EQ(ended.systemError(), 0);
  const Result<int> none = Status::Error(FailureKind::kNotFound, "MSGS.IDX: missing");
  EXPECT_EQ(none.status().kind(), FailureKind::kNotFound);
}

// A failure carries its detail and host path with it, whatever else it holds.
TEST(StatusTest, DetailAndPathTravelWithTheFailure) {
  EXPECT_EQ(Status().detail(), "");
  EXPECT_EQ(Status().path(), "");
  const Status refused =
      Status::Error("CANNOT LOCATE FILE C:\\PCB\\PCBOARD.DAT", ENOENT, FailureKind::kNotFound)
          .WithDetail("set PCBDAT to the path of PCBOARD.DAT")
          .WithPath("/srv/c/PCB/PCBOARD.DAT");
  EXPECT_EQ(refused.message(), "CANNOT LOCATE FILE C:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(refused.detail(), "set PCBDAT to the path of PCBOARD.DAT");
  EXPECT_EQ(refused.path(), "/srv/c/PCB/PCBOARD.DAT");
  EXPECT_EQ(refused.kind(), FailureKind::kNotFound);
  EXPECT_EQ(refused.systemError(), ENOENT);
  const Result<int> none = Status::Error("MSGS: cannot be read").WithDetail("damaged");
  EXPECT_EQ(none.status().detail(), "damaged");
}

// A layer that gives a failure a meaning of its own tells it in its own
// words and keeps everything else the failure carries.
TEST(StatusTest, WithMessageKeepsTheRest) {
  const Status opened =
      Status::Error("/srv/pcb/CNAMES.@@@: cannot be opened", EACCES, FailureKind::kAccess)
          .WithPath("C:\\PCB\\CNAMES.@@@")
          .WithDetail("the host refused it");
  const Status refused = Status(opened).WithMessage("CANNOT READ C:\\PCB\\CNAMES.@@@");
  EXPECT_EQ(refused.message(), "CANNOT READ C:\\PCB\\CNAMES.@@@");
  EXPECT_EQ(refused.kind(), FailureKind::kAccess);
  EXPECT_EQ(refused.systemError(), EACCES);
  EXPECT_EQ(refused.path(), "C:\\PCB\\CNAMES.@@@");
  EXPECT_EQ(refused.detail(), "the host refused it");
  EXPECT_EQ(opened.message(), "/srv/pcb/CNAMES.@@@: cannot be opened");
}

TEST(ResultTest, ValueOrTheStatusOfWhyNone) {
  Result<std::string> value = std::string("MSGS");
  ASSERT_TRUE(value.ok());
  EXPECT_TRUE(value.status().ok());
  EXPECT_EQ(*value, "MSGS");
  value->append(".IDX");
  EXPECT_EQ(value.value(), "MSGS.IDX");

  const Result<std::string> none = Status::Error("missing", ENOENT);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.status().message(), "missing");
  EXPECT_EQ(none.status().systemError(), ENOENT);
}

}  // namespace
}  // namespace quill
