/*
 * Produces the deterministic benchmark messages and text bodies. Each message k gets fresh Random
 * streams seeded from the maker's seed and k, so any message can be made alone, in any order, and
 * always comes out the same. Make draws the names, subject, time, status and echo flag from one
 * stream and takes the body from Lines, which uses a second, differently seeded stream; DateText
 * spreads the dates evenly over six years starting in 1994.
 */
#include "bench/message_maker.h"

#include <array>
#include <string_view>

#include "platform/ascii_case.h"

namespace quill::bench {
namespace {

constexpr std::array<std::string_view, 40> kFirstNames = {
    "JOHN",    "MARY",  "ROBERT",  "PATRICIA", "MICHAEL", "LINDA",  "WILLIAM", "BARBARA",
    "DAVID",   "SUSAN", "RICHARD", "KAREN",    "JOSEPH",  "NANCY",  "THOMAS",  "LISA",
    "CHARLES", "BETTY", "GARY",    "HELEN",    "KEVIN",   "SANDRA", "BRIAN",   "DONNA",
    "GEORGE",  "CAROL", "EDWARD",  "RUTH",     "RONALD",  "SHARON", "ANTHONY", "LAURA",
    "FRANK",   "DIANE", "SCOTT",   "JULIE",    "ERIC",    "JOYCE",  "STEVEN",  "GLORIA"};

constexpr std::array<std::string_view, 50> kLastNames = {
    "SMITH",    "JOHNSON",  "WILLIAMS", "BROWN",    "JONES",    "MILLER", "DAVIS",   "GARCIA",
    "WILSON",   "ANDERSON", "TAYLOR",   "THOMAS",   "MOORE",    "MARTIN", "JACKSON", "WHITE",
    "HARRIS",   "CLARK",    "LEWIS",    "ROBINSON", "WALKER",   "YOUNG",  "ALLEN",   "KING",
    "WRIGHT",   "SCOTT",    "HILL",     "GREEN",    "ADAMS",    "BAKER",  "NELSON",  "CARTER",
    "MITCHELL", "ROBERTS",  "TURNER",   "PHILLIPS", "CAMPBELL", "PARKER", "EVANS",   "EDWARDS",
    "COLLINS",  "STEWART",  "MORRIS",   "MURPHY",   "COOK",     "ROGERS", "MORGAN",  "PETERSON",
    "COOPER",   "REED"};

constexpr std::array<std::string_view, 24> kSubjects = {
    "MODEM SETTINGS",     "RE: DOOR GAMES",     "FILE REQUEST",
    "NEW UPLOADS",        "RE: NODE 2 DOWN",    "HELP WITH QWK",
    "FOR SALE: 14.4K",    "RE: ECHOMAIL",       "WELCOME",
    "SYSOP MEETING",      "RE: RATIOS",         "BBS LIST UPDATE",
    "FIDONET NODELIST",   "RE: ANSI ART",       "VIRUS WARNING",
    "RE: HARD DRIVE",     "LOCAL GET-TOGETHER", "CD-ROM DOOR",
    "RE: TIME LIMITS",    "NETMAIL PROBLEMS",   "RE: OS/2 WARP",
    "PCBOARD 15.2 SETUP", "RE: BAUD RATES",     "THANKS"};

constexpr std::array<std::string_view, 96> kWords = {
    "the",     "and",      "to",      "of",       "a",      "in",       "is",         "it",
    "you",     "that",     "for",     "was",      "on",     "with",     "as",         "have",
    "but",     "be",       "they",    "at",       "this",   "from",     "or",         "by",
    "not",     "what",     "all",     "were",     "when",   "we",       "there",      "can",
    "an",      "your",     "which",   "their",    "said",   "if",       "do",         "will",
    "each",    "about",    "how",     "up",       "out",    "them",     "then",       "she",
    "many",    "some",     "so",      "these",    "would",  "other",    "into",       "has",
    "more",    "modem",    "board",   "sysop",    "upload", "download", "file",       "message",
    "echo",    "node",     "door",    "caller",   "baud",   "line",     "conference", "mail",
    "network", "software", "version", "setup",    "drive",  "system",   "archive",    "ratio",
    "access",  "password", "handle",  "nodelist", "config", "batch",    "protocol",   "zmodem",
    "ansi",    "terminal", "offline", "reader",   "packet", "weekend",  "tonight",    "thanks"};

constexpr std::array<int32_t, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Gregorian rule: 1996 is a leap year, 1900 is not, 2000 is.
bool IsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Only the last two digits are kept, so 7 gives "07" and 1999 gives "99".
std::string TwoDigits(int32_t value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

// Each call advances the state by a fixed increment and then mixes it, so the order of calls
// decides which number each draw gets.
uint64_t Random::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Two draws from the pool of 40 first and 50 last names.
std::string PoolName(Random& random) {
  return std::string(kFirstNames[random.Below(kFirstNames.size())]) + " " +
         std::string(kLastNames[random.Below(kLastNames.size())]);
}

// Whole years are subtracted first, then whole months. Example: day 40 leaves 9 after January's
// 31, giving "02-10-94"; day 365 is the first day of 1995, "01-01-95".
std::string DateText(int32_t day) {
  int32_t year = 1994;
  while (day >= (IsLeapYear(year) ? 366 : 365)) day -= IsLeapYear(year++) ? 366 : 365;
  int32_t month = 0;
  for (;; ++month) {
    const int32_t length =
        kMonthDays[static_cast<size_t>(month)] + (month == 1 && IsLeapYear(year) ? 1 : 0);
    if (day < length) break;
    day -= length;
  }
  return TwoDigits(month + 1) + "-" + TwoDigits(day + 1) + "-" + TwoDigits(year % 100);
}

// Seeded differently from Make's stream, so the header draws and the body draws never share a
// sequence.
std::vector<std::string> MessageMaker::Lines(int32_t k, int32_t bytes) const {
  Random random(seed_ * 1000003u + static_cast<uint64_t>(k));
  const bool rare_word = k % 100 == 71;
  std::vector<std::string> lines;
  int32_t written = 0;
  // Each line counts its length plus one separator, and the loop stops once `bytes` is reached, so
  // the total may overshoot by up to one line.
  while (written < bytes) {
    std::string line;
    if (random.Below(8) == 0) {
      line = "";  // a paragraph break
    } else {
      // Target of 30 to 75 characters; whole words are added until the target is reached, so a
      // line can run past it by one word.
      const uint32_t target = 30 + random.Below(46);
      while (line.size() < target) {
        if (!line.empty()) line += ' ';
        line += kWords[random.Below(kWords.size())];
      }
      line.front() = UpperAsciiLetter(line.front());
    }
    written += static_cast<int32_t>(line.size()) + 1;
    lines.push_back(std::move(line));
  }
  // The rare word goes on the middle line, and only for k ending in 71 modulo 100.
  if (rare_word) lines[lines.size() / 2] += std::string(" ") + kRareWord + " bound";
  // Every tenth text has colour codes, as callers type them: a bright first
  // line, a coloured word further down.
  if (k % 10 == 3) {
    // The first line is made bright and then reset to the default colour.
    lines.front() = "@X0B" + lines.front() + "@X07";
    std::string& line = lines[lines.size() * 2 / 3];
    line.insert(line.size() / 2, "@X1F");
    line += "@X07";
  }
  return lines;
}

MessageSpec MessageMaker::Make(int32_t k, int32_t count) const {
  // Shifting k keeps it clear of the low bits that hold small conference seeds.
  Random random(seed_ ^ (static_cast<uint64_t>(k) << 20));
  MessageSpec message;
  // The rare sender falls on residue 37 and the rare word on 71, so no message carries both.
  message.fromName = k % 100 == 37 ? kRareSender : PoolName(random);
  // Seven in ten go to ALL, and PoolName draws only for the rest, so the later draws shift with
  // this outcome.
  message.toName = random.Below(10) < 7 ? "ALL" : PoolName(random);
  message.subject = kSubjects[random.Below(kSubjects.size())];
  message.lines = Lines(k, kBodyBytes);
  const int64_t span_days = 6 * 365;
  // For k = 16000 of 32000 this gives day 1095, that is "12-31-96"; a zero count is treated as
  // one.
  message.date = DateText(static_cast<int32_t>(span_days * k / (count > 0 ? count : 1)));
  message.time = TwoDigits(static_cast<int32_t>(random.Below(24))) + ":" +
                 TwoDigits(static_cast<int32_t>(random.Below(60)));
  // About one message in twenty is receiver-only ('*').
  if (random.Below(20) == 0) message.status = '*';
  message.echo = random.Below(4) == 0;
  return message;
}

}  // namespace quill::bench
