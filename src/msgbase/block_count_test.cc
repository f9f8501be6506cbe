#include "msgbase/block_count.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(BlockCountTest, CountsBlocksAndPadding) {
  struct Case {
    size_t extended_headers;
    size_t text_length;
    int block_count;
    size_t padding;
  };
  const Case cases[] = {
      {0, 0, 1, 0},        // a header and no text: one block
      {0, 1, 2, 127},      // one text byte opens a second block
      {0, 128, 2, 0},      // 256 bytes: no padding
      {1, 56, 2, 0},       // 128 + 72 + 56 = 256: no padding
      {4, 0, 4, 96},       // 128 + 288 = 416 in 512
      {3, 40, 3, 0},       // 128 + 216 + 40 = 384: no padding
      {3, 41, 4, 127},     // one byte more opens a fourth block
      {0, 32512, 255, 0},  // exactly 255 blocks, 32640 bytes
      {4, 32224, 255, 0},  // the same with four extended headers
  };
  for (const Case& c : cases) {
    auto blocks = ComputeMessageBlocks(c.extended_headers, c.text_length);
    ASSERT_TRUE(blocks.has_value()) << c.extended_headers << "/" << c.text_length;
    EXPECT_EQ(blocks->blockCount, c.block_count) << c.extended_headers << "/" << c.text_length;
    EXPECT_EQ(blocks->padding, c.padding) << c.extended_headers << "/" << c.text_length;
  }
}

TEST(BlockCountTest, NothingPastTwoHundredFiftyFiveBlocks) {
  EXPECT_EQ(kMaxMessageLength, 32640u);
  EXPECT_EQ(MaxTextLength(0), 32512u);
  EXPECT_EQ(MaxTextLength(4), 32224u);
  EXPECT_FALSE(ComputeMessageBlocks(0, 32513).has_value());
  EXPECT_FALSE(ComputeMessageBlocks(4, 32225).has_value());
  EXPECT_FALSE(ComputeMessageBlocks(452, 0).has_value());  // 128 + 72 * 452 > 32640
  EXPECT_EQ(MaxTextLength(452), 0u);
  EXPECT_FALSE(ComputeMessageBlocks(0, static_cast<size_t>(-1)).has_value());
}

}  // namespace
}  // namespace quill
