/*
 * Tests extended headers against byte strings built by hand. Encoding pads the kind, cuts or pads
 * the value and ends with the chosen separator. Decoding reads each field at its offset and keeps
 * unusual bytes, and it refuses a short buffer or a wrong ident. A header is recognised at a given
 * position of a text.
 */
#include "msgbase/extended_header.h"

#include <gtest/gtest.h>

#include <string>

#include "support/record_bytes.h"

namespace quill {
namespace {

using namespace std::string_literals;
using testing::BytesOf;
using testing::EncodedBytes;

// Exactly 60 characters, so the description is filled with no padding; its size is asserted in the
// first test.
const std::string kSixtyCharacters = "THE QUARTERLY REPORT OF THE REGIONAL USER GROUP MEETING 1996";

TEST(ExtendedHeaderTest, EncodesASubjectHeader) {
  ASSERT_EQ(kSixtyCharacters.size(), 60u);
  const std::string expected =
      "\xFF\x40"s         // ident
      "SUBJECT"s          // function
      ":"s                // colon
      + kSixtyCharacters  // description
      + "N"s              // headerStatus
      + "\xE3"s;          // separator
  EXPECT_EQ(EncodedBytes(BuildExtendedHeader(kExtendedSubject, kSixtyCharacters, '\xE3')),
            expected);
}

TEST(ExtendedHeaderTest, PadsTheKindAndCutsTheValue) {
  const std::string expected =
      "\xFF\x40"s         // ident
      "TO     "s          // function, padded to 7
      ":"s                // colon
      + kSixtyCharacters  // description, cut to 60
      + "N\xE3"s;         // headerStatus, separator
  EXPECT_EQ(EncodedBytes(BuildExtendedHeader(kExtendedTo, kSixtyCharacters + "XYZ", '\xE3')),
            expected);

  const std::string short_value =
      "\xFF\x40"s
      "TO2    :"s
      "ABC"s +
      std::string(57, ' ') + "N\xE3"s;
  EXPECT_EQ(EncodedBytes(BuildExtendedHeader(kExtendedTo2, "ABC", '\xE3')), short_value);
  // A board that ends message lines with CR ends the header with CR too.
  std::string foreign = short_value;
  // The header differs only in its last byte, the separator passed in.
  foreign.back() = '\r';
  EXPECT_EQ(EncodedBytes(BuildExtendedHeader(kExtendedTo2, "ABC", '\r')), foreign);
}

TEST(ExtendedHeaderTest, DecodesFieldsAtTheirOffsets) {
  const std::string stored =
      "\xFF\x40"s
      "FROM   :"s +
      kSixtyCharacters + "N\xE3"s;
  auto header = ExtendedHeader::DecodeFrom(BytesOf(stored), stored.size());
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->function.Raw(), "FROM   ");
  EXPECT_EQ(header->description.Raw(), kSixtyCharacters);
  EXPECT_EQ(header->colon, ':');
  EXPECT_EQ(header->headerStatus, 'N');
  EXPECT_EQ(header->separator, 0xE3);

  // With a valid ident in front, the other 70 bytes are taken as they stand, so re-encoding must
  // give back the input unchanged.
  std::string odd = testing::PatternBytes(72);
  odd[0] = '\xFF';
  odd[1] = '\x40';
  auto kept = ExtendedHeader::DecodeFrom(BytesOf(odd), odd.size());
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(EncodedBytes(*kept), odd);
}

TEST(ExtendedHeaderTest, RefusesShortOrForeignBytes) {
  std::string stored =
      "\xFF\x40"s
      "SUBJECT:"s +
      kSixtyCharacters + "N\xE3"s;
  // One byte short of 72 is refused, even though the ident matches.
  EXPECT_FALSE(ExtendedHeader::DecodeFrom(BytesOf(stored), 71).has_value());
  // With the second ident byte changed, the header is refused even though all 72 bytes are
  // present.
  stored[1] = '\x41';
  EXPECT_FALSE(ExtendedHeader::DecodeFrom(BytesOf(stored), stored.size()).has_value());
}

TEST(ExtendedHeaderTest, RecognisesAHeaderAtAPositionOfTheText) {
  // 18 bytes: a header opening at position 0, and a lone 0xFF at position 17 to probe the end of
  // the text.
  const std::string text = "\xFF\x40SUBJECT:\xE3HELLO\xE3\xFF"s;
  struct Case {
    size_t position;
    size_t length;
    bool starts;
  };
  const Case cases[] = {
      {0, text.size(), true},
      {1, text.size(), false},   // 0x40 0x53
      {17, text.size(), false},  // the last byte 0xFF has no second byte
      {18, text.size(), false},  // past the end
      {0, 1, false},             // a text of one byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartsExtendedHeader(BytesOf(text), c.length, c.position), c.starts)
        << c.position << " of " << c.length;
  }
}

}  // namespace
}  // namespace quill
