// Messages for the benchmark BBS: deterministic, realistic enough that names,
// subjects, dates and line lengths look like those of a real conference (a
// tenth of them with colour codes), and seeded with exactly known hits for
// the filters that the benchmarks time.
#ifndef QUILLPCB_BENCH_MESSAGE_MAKER_H_
#define QUILLPCB_BENCH_MESSAGE_MAKER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "sample/bbs_tree.h"

namespace quill::bench {

// The sender of every 100th message (1 % of a base), and a name that no
// other sender or addressee begins with.
inline constexpr char kRareSender[] = "MARGARET THORNBURY";
// A word in the text of every 100th message (other ones than the rare
// sender's), in lower case; no other word contains it.
inline constexpr char kRareWord[] = "zanzibar";
// Message bodies are about this long (lines and separators).
inline constexpr int32_t kBodyBytes = 2000;

class MessageMaker {
 public:
  // `seed` tells one conference's messages from another's.
  explicit MessageMaker(uint64_t seed) : seed_(seed) {}

  // Message k (from 0) of a conference of `count` messages; the dates run
  // from early 1994 to late 1999 over the conference.
  MessageSpec Make(int32_t k, int32_t count) const;

  // Lines of about `bytes` bytes in all (a separator counted per line) for
  // the message or text file k.
  std::vector<std::string> Lines(int32_t k, int32_t bytes) const;

 private:
  uint64_t seed_;
};

// A sequence of pseudo-random numbers (splitmix64): the same seed always
// gives the same messages.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // A number from 0 to n - 1.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }

 private:
  uint64_t state_;
};

// A name of the pool, "FIRST LAST"; none begins with kRareSender.
std::string PoolName(Random& random);

// "mm-dd-yy" of day `day` counted from 1 January 1994 (day 0).
std::string DateText(int32_t day);

}  // namespace quill::bench

#endif  // QUILLPCB_BENCH_MESSAGE_MAKER_H_
