// A Status and a Result carry a failure's message and system error, or a value.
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
