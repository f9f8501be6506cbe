/*
 * Tests how name filters are built and how records are checked against them, index scans over
 * files written byte for byte, the date search and the text filter. Record, Encoded, Filters and
 * UsersName build the inputs. IndexFileTest writes bytes to a temporary index, opens it, and
 * collects scan hits by calling FindFrom from the record after each hit, as a pass over a
 * conference does. Several cases compare a scan with MatchesNameFilters applied record by record,
 * so the two must agree.
 */
#include "export/message_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/index_scan.h"
#include "sample/host_files.h"
#include "support/test_host.h"

namespace quill {
namespace {

using testing::TestHost;
using Form = NameFilters::Form;

// Only the names and the day vary between records; the header offset is the same for all.
IndexRecord Record(const std::string& from, const std::string& to, uint16_t day = 0) {
  IndexRecord record;
  record.headerOffset = 128;
  record.fromName.Set(from);
  record.toName.Set(to);
  record.dateDay = day;
  return record;
}

// Records are encoded back to back as an index lays them, and tests may append stray bytes to form
// a cut-off record.
std::string Encoded(const std::vector<IndexRecord>& records) {
  std::string bytes(records.size() * IndexRecord::kEncodedLength, '\0');
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].EncodeTo(reinterpret_cast<uint8_t*>(&bytes[i * IndexRecord::kEncodedLength]));
  }
  return bytes;
}

// The is-user-name flags keep their defaults, so these act as typed names and a field only has to
// begin with one of them.
RunSettings Filters(const std::string& from_or_to, const std::string& from, const std::string& to) {
  RunSettings settings;
  settings.fromOrToFilter = from_or_to;
  settings.fromFilter = from;
  settings.toFilter = to;
  return settings;
}

// The filters of the bare -FT, -F and -T: the user's own name.
RunSettings UsersName(const std::string& from_or_to, const std::string& from,
                      const std::string& to) {
  // Each non-empty filter is marked as the user's own name, so a field must hold it whole.
  RunSettings settings = Filters(from_or_to, from, to);
  settings.fromOrToIsUserName = !from_or_to.empty();
  settings.fromIsUserName = !from.empty();
  settings.toIsUserName = !to.empty();
  return settings;
}

TEST(NameFiltersTest, FormsAndTheNamesOfTheSysop) {
  struct Case {
    RunSettings settings;
    std::string sysop;
    Form form;
    std::vector<std::string> from_or_to, from, to;
  };
  // Each row gives the settings, the users-file sysop name, and the expected form and names. The
  // "main sysop" row shows that the sysop name is upper-cased before comparison, and the rows with
  // sysop "" or "SYSOP" give a single name.
  const Case cases[] = {
      {Filters("", "", ""), "MAIN SYSOP", Form::kNone, {}, {}, {}},
      {Filters("SMITH", "JO", "MARY"), "MAIN SYSOP", Form::kFromOrTo, {"SMITH"}, {}, {}},
      {Filters("", "JO", "MARY"), "MAIN SYSOP", Form::kFromAndTo, {}, {"JO"}, {"MARY"}},
      {Filters("", "JO", ""), "MAIN SYSOP", Form::kFrom, {}, {"JO"}, {}},
      {Filters("", "", "MARY"), "MAIN SYSOP", Form::kTo, {}, {}, {"MARY"}},
      {Filters("SYSOP", "", ""), "MAIN SYSOP", Form::kFromOrTo, {"SYSOP", "MAIN SYSOP"}, {}, {}},
      {Filters("", "MAIN SYSOP", "JO"),
       "main sysop",
       Form::kFromAndTo,
       {},
       {"SYSOP", "MAIN SYSOP"},
       {"JO"}},
      {Filters("", "", "SYSOP"), "", Form::kTo, {}, {}, {"SYSOP"}},
      {Filters("", "", "SYSOP"), "SYSOP", Form::kTo, {}, {}, {"SYSOP"}},
      {Filters("", "jo", ""), "", Form::kFrom, {}, {"JO"}, {}},
  };
  for (const Case& c : cases) {
    NameFilters filters = MakeNameFilters(c.settings, c.sysop);
    EXPECT_EQ(filters.form, c.form);
    EXPECT_EQ(filters.fromOrTo.names, c.from_or_to);
    EXPECT_EQ(filters.from.names, c.from);
    EXPECT_EQ(filters.to.names, c.to);
  }
  // A bare filter is whole, and "SYSOP" still widens to the sysop's name.
  const NameFilters bare = MakeNameFilters(UsersName("", "JOHN DOE", "SYSOP"), "MAIN SYSOP");
  EXPECT_TRUE(bare.from.whole && bare.to.whole);
  EXPECT_EQ(bare.to.names, (std::vector<std::string>{"SYSOP", "MAIN SYSOP"}));
  // A typed name is never whole.
  EXPECT_FALSE(MakeNameFilters(Filters("", "JOHN DOE", ""), "").from.whole);
}

// A typed name is one the field begins with; the user's own name (the bare
// filters) must fill the field whole. Letters compare in either case.
TEST(NameFiltersTest, RecordCheck) {
  struct Case {
    RunSettings settings;
    IndexRecord record;
    bool passes;
  };
  // This name is one character longer than the 25-character field.
  const std::string long_name = "A NAME OF TWENTY-SIX CHARS";
  ASSERT_EQ(long_name.size(), 26u);
  // "MARY JO" fails -F JO because the field must begin with the name. -FT SMITH fails on "JOHN
  // SMITH"/"ALL" but passes on "X"/"SMITHERS". "Main Sysop" passes -F SYSOP through the sysop
  // widening, while the to field "SYSOP" is not checked by -F. The last row fills the field
  // exactly and passes as a whole name.
  const Case cases[] = {
      {Filters("", "JO", ""), Record("JOHN DOE", "ALL"), true},
      {Filters("", "JO", ""), Record("Joe", "ALL"), true},
      {Filters("", "JO", ""), Record("MARY JO", "ALL"), false},
      {Filters("SMITH", "", ""), Record("JOHN SMITH", "ALL"), false},
      {Filters("SMITH", "", ""), Record("X", "SMITHERS"), true},
      {Filters("", "JOHN", "MARY"), Record("JOHN DOE", "MARY"), true},
      {Filters("", "JOHN", "MARY"), Record("JOHN DOE", "ANN"), false},
      {Filters("", "JOHN", "ALL"), Record("JOHN DOE", "ALL"), true},
      {Filters("", "SYSOP", ""), Record("SYSOP", "ALL"), true},
      {Filters("", "SYSOP", ""), Record("Main Sysop", "ALL"), true},
      {Filters("", "SYSOP", ""), Record("JOHN", "SYSOP"), false},
      {Filters("", "", long_name), Record("X", long_name), false},
      {Filters("", "", ""), Record("ANY", "ONE"), true},
      {UsersName("", "", "JOHN DOE"), Record("X", "JOHN DOE"), true},
      {UsersName("", "", "JOHN DOE"), Record("X", "john doe"), true},
      {UsersName("", "", "JOHN DOE"), Record("X", "JOHN DOEBERMAN"), false},
      {UsersName("", "JOHN DOE", ""), Record("JOHN DOE JR", "X"), false},
      {UsersName("JOHN DOE", "", ""), Record("JOHN DOEBERMAN", "JOHN DOE"), true},
      {UsersName("JOHN DOE", "", ""), Record("JOHN DOEBERMAN", "ALL"), false},
      {UsersName("", "SYSOP", ""), Record("MAIN SYSOP", "X"), true},
      {UsersName("", "SYSOP", ""), Record("SYSOPS", "X"), false},
      {UsersName("", "", "A NAME OF TWENTY-FIVE CHR"), Record("X", "A NAME OF TWENTY-FIVE CHR"),
       true},
  };
  for (const Case& c : cases) {
    // On failure, the message shows the three filters and the raw from and to fields.
    EXPECT_EQ(MatchesNameFilters(MakeNameFilters(c.settings, "MAIN SYSOP"), c.record), c.passes)
        << c.settings.fromOrToFilter << "/" << c.settings.fromFilter << "/" << c.settings.toFilter
        << " " << c.record.fromName.Raw() << "/" << c.record.toName.Raw();
  }
}

class IndexFileTest : public ::testing::Test {
 protected:
  // Each call replaces file_, so a File from an earlier call is valid only until the next call.
  File& Index(const std::string& bytes) {
    WriteHostFile(dir_.Join("msgs.idx"), bytes);
    file_ = OpenedOrNull(test_.host.files.Open(dir_.Join("msgs.idx"), OpenMode::kRead));
    return *file_;
  }
  // Every hit of a scan from record 1 on, each search going on from the
  // record after the last hit.
  std::vector<int64_t> Hits(File& index, const RunSettings& settings,
                            const std::string& sysop = "MAIN SYSOP") {
    NameFilters filters = MakeNameFilters(settings, sysop);
    IndexScan scan(index, filters);
    std::vector<int64_t> hits;
    // Each search goes on from hit + 1, so a hit is reported once; 0 ends the loop.
    for (int64_t hit = scan.FindFrom(1); hit != 0; hit = scan.FindFrom(hit + 1)) {
      hits.push_back(hit);
    }
    return hits;
  }

  TempDir dir_;
  TestHost test_;
  std::unique_ptr<File> file_;
};

TEST_F(IndexFileTest, FindFirstDatedRecordTakesTheFirstLateEnoughInFileOrder) {
  // The days are out of order (10, 12, 11, 15), which tests file order rather than a sorted
  // search.
  File& index = Index(Encoded(
      {Record("A", "B", 10), Record("A", "B", 12), Record("A", "B", 11), Record("A", "B", 15)}));
  // For day 11, record 2 (day 12) comes first in the file, although record 3 holds exactly 11.
  EXPECT_EQ(FindFirstDatedRecord(index, 11), 2);
  EXPECT_EQ(FindFirstDatedRecord(index, 10), 1);
  EXPECT_EQ(FindFirstDatedRecord(index, 15), 4);
  EXPECT_EQ(FindFirstDatedRecord(index, 16), 0);
  // An empty file gives 0.
  EXPECT_EQ(FindFirstDatedRecord(Index(""), 1), 0);
}

TEST_F(IndexFileTest, FindFirstDatedRecordReadsPastTheFirstWindow) {
  // 300 records take several reads of 78 records; index 199 is record 200 and index 250 is record
  // 251.
  std::vector<IndexRecord> records(300, Record("A", "B", 100));
  records[199].dateDay = 200;
  records[250].dateDay = 300;
  // The two extra bytes form no complete record and must be ignored.
  File& index = Index(Encoded(records) + "\x01\x02");  // a cut-off record at the end
  EXPECT_EQ(FindFirstDatedRecord(index, 150), 200);
  EXPECT_EQ(FindFirstDatedRecord(index, 250), 251);
  EXPECT_EQ(FindFirstDatedRecord(index, 301), 0);
}

TEST_F(IndexFileTest, ScanHitsTheRecordsTheCheckAccepts) {
  std::vector<IndexRecord> records(200, Record("NOBODY", "NOBODY"));
  records[4] = Record("JOHN DOE", "ALL");
  records[90] = Record("MARY JO", "JOE");  // JO inside the from field, and as the to name
  records[150] = Record("joe", "ALL");
  records[199] = Record("SYSOP", "JO");
  File& index = Index(Encoded(records));
  // -F JO hits "JOHN DOE" (5) and "joe" (151), but not "MARY JO" (91), where JO is not at the
  // start. -T JO hits "JOE" (91) and "JO" (200).
  EXPECT_EQ(Hits(index, Filters("", "JO", "")), (std::vector<int64_t>{5, 151}));
  EXPECT_EQ(Hits(index, Filters("", "", "JO")), (std::vector<int64_t>{91, 200}));
  EXPECT_EQ(Hits(index, Filters("", "SYSOP", "")), (std::vector<int64_t>{200}));
  // -FT JO takes every record whose from or to field begins with JO.
  EXPECT_EQ(Hits(index, Filters("JO", "", "")), (std::vector<int64_t>{5, 91, 151, 200}));
  // With -F JO and -T ALL both set, both must hold.
  EXPECT_EQ(Hits(index, Filters("", "JO", "ALL")), (std::vector<int64_t>{5, 151}));
}

// Whatever the form, a scan hits exactly the records that the record check
// passes, once each: the same messages whichever way a conference is read.
TEST_F(IndexFileTest, EveryFormOfScanAgreesWithTheRecordCheck) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"JOHN SMITH", "ALL"},     {"SMITH", "SMITH"},         {"X", "smith"},
      {"ALL", "ANN SMITHERS"},   {"JOHN DOE", "MARY"},       {"JOHN", "MARY"},
      {"john", "Mary"},          {"SYSOP", "MARY"},          {"MAIN SYSOP", "MARY"},
      {"MAIN SYSOP", "MARY ANN"}, {"JOHN DOEBERMAN", "ALL"}, {"JOHN DOE", "JOHN DOE"},
  };
  std::vector<IndexRecord> records(300, Record("NOBODY", "NOBODY"));
  // Spread over windows of 78 records, some at their boundaries.
  for (size_t i = 0; i < names.size(); ++i) {
    // The records land at indexes 40, 59, 78 and so on up to 249; index 78 is the first record of
    // the second 78-record window.
    records[i * 19 + 40] = Record(names[i].first, names[i].second);
  }
  // The last complete record sits just before the cut-off bytes, so a hit there tests the end of
  // the file.
  records.back() = Record("SMITH", "JOHN DOE");
  File& index = Index(Encoded(records) + "\x01\x02");  // a cut-off record at the end
  const RunSettings settings[] = {
      Filters("SMITH", "", ""),        Filters("", "JOHN", "MARY"),   Filters("", "SYSOP", "MARY"),
      Filters("", "MAIN SYSOP", "MA"), Filters("", "JOHN", "ALL"),    Filters("", "", "SMITH"),
      UsersName("JOHN DOE", "", ""),   UsersName("", "JOHN DOE", ""), UsersName("", "", "MARY"),
      UsersName("", "SYSOP", "MARY"),
  };
  for (const RunSettings& s : settings) {
    std::vector<int64_t> expected;
    const NameFilters filters = MakeNameFilters(s, "MAIN SYSOP");
    // The expected hits come from checking each record directly, the reference the scan must
    // equal.
    for (size_t r = 0; r < records.size(); ++r) {
      if (MatchesNameFilters(filters, records[r])) expected.push_back(static_cast<int64_t>(r + 1));
    }
    // Every settings row must hit something, so agreement is not met trivially by two empty lists.
    EXPECT_FALSE(expected.empty()) << s.fromOrToFilter << "/" << s.fromFilter << "/" << s.toFilter;
    EXPECT_EQ(Hits(index, s), expected)
        << s.fromOrToFilter << "/" << s.fromFilter << "/" << s.toFilter;
  }
}

TEST_F(IndexFileTest, EmptyIndexHasNoHits) {
  File& index = Index("");
  // Reading an empty file gets 0 bytes, so Load fails and FindFrom returns 0 at once.
  EXPECT_TRUE(Hits(index, Filters("SMITH", "", "")).empty());
  EXPECT_TRUE(Hits(index, Filters("", "JO", "")).empty());
}

// The line separator byte of an ordinary board in these tests.
constexpr char kSep = '\xE3';

TEST(TextFilterTest, SearchesHeaderLinesPastTheLabelAndTheText) {
  HeaderLines lines;
  // The leading blanks of "  To: " still fall inside the skipped five-character label.
  lines.to = "  To: ALL";
  lines.from = "From: JOHN";
  lines.subject = "Subj: say hello";
  auto body = [](const std::string& text) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  // The first four bytes lie before textOffset 4. "HeLLo" in the first line matches when folded,
  // and the second HELLO is split by the separator.
  const std::string text = "XXXXFIRST HeLLo LINE\xE3SPLIT HEL\xE3LO";
  EXPECT_TRUE(MatchesTextFilter("HELLO", lines, body(""), 0, kSep));
  lines.subject = "Subj: NOTHING";
  EXPECT_FALSE(MatchesTextFilter("HELLO", lines, body(""), 0, kSep));
  // "SUBJ" occurs only in the label, which is skipped.
  EXPECT_FALSE(MatchesTextFilter("SUBJ", lines, body(""), 0, kSep));
  EXPECT_TRUE(MatchesTextFilter("HELLO", lines, body(text), 4, kSep));
  // Dropping bytes 10 to 20 removes "HeLLo LINE" and its separator, leaving only "HEL" and "LO"
  // split by the separator.
  EXPECT_FALSE(
      MatchesTextFilter("HELLO", lines, body(text.substr(0, 10) + text.substr(21)), 0, kSep));
  // "XXXX" lies before the text offset and is in no header line.
  EXPECT_FALSE(MatchesTextFilter("XXXX", lines, body(text), 4, kSep));  // before the text start
  EXPECT_TRUE(MatchesTextFilter("JOHN", lines, body(""), 0, kSep));
  lines.to.clear();
  lines.from.clear();
  // With the to and from lines empty, "Subj: NOTHING" is left without JOHN.
  EXPECT_FALSE(MatchesTextFilter("JOHN", lines, body(""), 0, kSep));
}

// A text never runs over a line break: a filter holding the board's
// separator (pi typed on an ordinary board, as the command line turns it into
// 0xE3) finds nothing in the text; on a board that ends lines with CR, 0xE3 is
// a letter and is found.
TEST(TextFilterTest, NoTextRunsOverTheBoardsLineSeparator) {
  HeaderLines lines;
  auto body = [](const std::string& text) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  const std::string pi = "A\xE3\x42";  // "A", pi, "B"
  // A filter holding the separator returns false before the body is searched, even though the body
  // contains it.
  EXPECT_FALSE(MatchesTextFilter(pi, lines, body("X" + pi + "X\xE3"), 0, '\xE3'));
  EXPECT_FALSE(MatchesTextFilter("\xE3", lines, body("X" + pi + "X\xE3"), 0, '\xE3'));
  // With CR as the separator, 0xE3 is an ordinary byte and is found.
  EXPECT_TRUE(MatchesTextFilter(pi, lines, body("X" + pi + "X\r"), 0, '\r'));
  // Here CR is both in the filter and the separator, so the filter matches nothing.
  EXPECT_FALSE(MatchesTextFilter("A\rB", lines, body("XA\rBX\r"), 0, '\r'));
}

}  // namespace
}  // namespace quill
