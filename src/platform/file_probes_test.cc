#include "platform/file_probes.h"

#include <gtest/gtest.h>

#include <string>

#include "sample/host_files.h"
#include "support/direct_file_system.h"
#include "support/fault_file_system.h"

namespace quill {
namespace {

// A file to read is one that opens and holds a byte; any other tells why,
// concerning the path it was asked about, in one look at the file.
TEST(FileProbesTest, CheckHoldsBytesTellsWhyNot) {
  TempDir dir;
  WriteHostFile(dir.Join("TEXT.TXT"), "x");
  WriteHostFile(dir.Join("EMPTY.TXT"), "");
  DirectFileSystem files;
  const struct {
    std::string name;
    FailureKind kind;
  } cases[] = {
      {"TEXT.TXT", FailureKind::kNone},
      {"EMPTY.TXT", FailureKind::kEmpty},
      {"MISSING.TXT", FailureKind::kNotFound},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Join(c.name);
    const Status held = CheckHoldsBytes(files, path);
    EXPECT_EQ(held.kind(), c.kind) << c.name;
    EXPECT_EQ(FileExistsNotEmpty(files, path), held.ok()) << c.name;
    if (!held.ok()) {
      EXPECT_EQ(held.path(), path) << c.name;
    }
  }
  EXPECT_EQ(CheckHoldsBytes(files, "").kind(), FailureKind::kNotFound);

  // A first read that fails is that failure, not an empty file.
  FaultInjectionFileSystem faulty(files);
  faulty.FailNth(FileOperation::kRead, 1, FailureKind::kIo);
  const Status unread = CheckHoldsBytes(faulty, dir.Join("TEXT.TXT"));
  EXPECT_EQ(unread.kind(), FailureKind::kIo);
  EXPECT_EQ(unread.path(), dir.Join("TEXT.TXT"));
}

}  // namespace
}  // namespace quill
