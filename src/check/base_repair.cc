/*
 * Mends a message base and its index after an interrupted writer, while holding the record lock on
 * the header's lock field, which is taken without waiting. Run stops early on an irregular file,
 * on a base that cannot be opened and on a lock that is already held. Otherwise RepairLocked reads
 * the header and judges a "LOCKED" mark by the base's modification time. It then surveys the base
 * and its index, and cuts bytes behind the last counted message and index record only when the
 * survey finds the pair sound. Each change and each refusal becomes one report line, and Run
 * returns the count of changes.
 */
#include "check/base_repair.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "msgbase/base_survey.h"
#include "msgbase/message_base_header.h"
#include "platform/file_identity.h"
#include "platform/system_error_text.h"

namespace quill {
namespace {

// The lock field is bytes 16 to 21 of the header; the record lock covers the same range, and the
// blank is six spaces to fill it exactly.
constexpr int64_t kLockFieldOffset = 16;
constexpr int64_t kLockFieldLength = 6;
constexpr std::string_view kBlankLock = "      ";

std::string Decimal(int64_t value) { return std::to_string(value); }

std::string Bytes(int64_t count) { return Decimal(count) + (count == 1 ? " byte" : " bytes"); }

// "47 seconds" or "12 minutes".
std::string Age(int64_t seconds) {
  // Below 120, seconds are given exactly (60 reads "60 seconds"); from 120 on, whole minutes
  // rounded down, so 179 reads "2 minutes" and 600 reads "10 minutes".
  if (seconds < 120) return Decimal(seconds) + (seconds == 1 ? " second" : " seconds");
  return Decimal(seconds / 60) + " minutes";
}

class Repair {
 public:
  Repair(FileSystem& files, Clock& clock, std::string_view path,
         const std::function<void(const std::string&)>& report)
      : files_(files), clock_(clock), path_(path), report_(report) {}

  int64_t Run();

 private:
  // Only Changed counts, so Run's result counts writes that succeeded, never things left alone.
  void Changed(const std::string& text) {
    ++changes_;
    report_("repaired: " + text);
  }
  void LeftAlone(const std::string& text) { report_("left alone: " + text); }
  // Repairs the base, whose lock this process holds.
  void RepairLocked(File& base);
  // Whether a "LOCKED" field may be cleared; says why not when not.
  bool LockIsStale(int64_t* age);
  void CutLeftovers(File& base, File* index, const BaseSurvey& survey);

  FileSystem& files_;
  Clock& clock_;
  const std::string path_;
  // A reference to the caller's function: a Repair must not outlive the call that made it.
  const std::function<void(const std::string&)>& report_;
  int64_t changes_ = 0;
};

int64_t Repair::Run() {
  // Both paths are tested before any open, so neither is opened read-write when it names something
  // other than a regular file.
  for (const auto& [file, what] :
       {std::pair{path_, "the message base"}, std::pair{path_ + ".idx", "the index"}}) {
    if (std::optional<std::string> kind = IrregularFileKind(files_, file)) {
      LeftAlone(std::string(what) + " is " + *kind + ", not a regular file");
      return 0;
    }
  }
  Result<std::unique_ptr<File>> opened = files_.Open(path_, OpenMode::kReadWrite);
  if (!opened) {
    // A missing base ends the repair silently with no changes.
    if (opened.status().kind() != FailureKind::kNotFound) {
      LeftAlone("the message base cannot be opened (" + SystemErrorText(opened.status()) + ")");
    }
    return 0;
  }
  std::unique_ptr<File> base = std::move(*opened);
  if (!base->TryLockRange(kLockFieldOffset, kLockFieldLength)) {
    LeftAlone("another program holds the base's lock: a writer is at work");
    return 0;
  }
  RepairLocked(*base);
  // Reached after every return inside RepairLocked, so the lock is always released once taken.
  base->UnlockRange(kLockFieldOffset, kLockFieldLength);
  return changes_;
}

bool Repair::LockIsStale(int64_t* age) {
  const Result<FileTime> changed = files_.ModificationTime(path_);
  if (!changed) {
    LeftAlone(
        "the lock field holds \"LOCKED\", and the time of the base's last change cannot "
        "be read");
    return false;
  }
  *age = clock_.EpochSeconds() - changed->epochSeconds;
  // With kStaleLockSeconds at 60, an age of 59 leaves the mark, and an age of 60 counts as stale.
  if (*age < kStaleLockSeconds) {
    LeftAlone("the lock field holds \"LOCKED\", and the base changed " +
              Age(std::max<int64_t>(*age, 0)) +
              " ago: a writer may be at work (cleared once it has stood for a minute)");
    return false;
  }
  return true;
}

void Repair::RepairLocked(File& base) {
  std::array<uint8_t, MessageBaseHeader::kEncodedLength> block{};
  if (!base.ReadAt(0, block.data(), block.size())) {
    return LeftAlone("the message base header cannot be read");
  }
  const MessageBaseHeader header = *MessageBaseHeader::DecodeFrom(block.data(), block.size());
  const bool locked = header.HoldsLockedMark();
  int64_t age = 0;
  // A young or unreadable "LOCKED" stops here, before the index is opened, so nothing is touched.
  if (locked && !LockIsStale(&age)) return;

  Result<std::unique_ptr<File>> opened = files_.Open(path_ + ".idx", OpenMode::kReadWrite);
  std::unique_ptr<File> index = opened ? std::move(*opened) : nullptr;
  // A missing index still gets a survey, with a null index; an index that fails to open in any
  // other way skips the survey but not the clearing of a stale lock.
  if (!opened && opened.status().kind() != FailureKind::kNotFound) {
    LeftAlone("the index cannot be opened (" + SystemErrorText(opened.status()) + ")");
  } else {
    const BaseSurvey survey = SurveyMessageBase(base, index.get(), header);
    if (!survey.sound) {
      LeftAlone("the base and its index do not agree (" + survey.damage + ")");
    } else if (survey.HasLeftovers()) {
      CutLeftovers(base, index.get(), survey);
    }
  }
  // The stale mark is cleared even when the survey found damage, and only after any cuts.
  if (locked) {
    if (!base.WriteAt(kLockFieldOffset, kBlankLock.data(), kBlankLock.size()).ok()) {
      return LeftAlone("the lock field holds \"LOCKED\" and cannot be written");
    }
    Changed(
        "cleared the lock field \"LOCKED\" (no program holds the lock; the base unchanged "
        "for " +
        Age(age) + ")");
  }
}

void Repair::CutLeftovers(File& base, File* index, const BaseSurvey& survey) {
  // With no counted message, or messages ending inside the 128-byte header block, the cut is named
  // as behind the header block, as for a first append that was interrupted.
  const std::string behind = survey.highestNumber > 0 && survey.messagesEnd > 128
                                 ? "message " + Decimal(survey.highestNumber)
                                 : std::string("the base's header block");
  if (survey.baseLength > survey.messagesEnd) {
    // For example, a 1708-byte base with messagesEnd 1408 loses 300 bytes.
    const int64_t cut = survey.baseLength - survey.messagesEnd;
    if (!base.Truncate(survey.messagesEnd).ok()) {
      return LeftAlone(Bytes(cut) + " behind " + behind + " cannot be cut");
    }
    Changed("cut " + Bytes(cut) + " behind " + behind + ", left by an interrupted append");
  }
  if (index != nullptr && survey.indexLength > survey.indexEnd) {
    const int64_t cut = survey.indexLength - survey.indexEnd;
    // An indexEnd of 0 means the base counts no message, so the whole index goes.
    const std::string what = survey.indexEnd == 0
                                 ? "the index's " + Bytes(cut) + " (the base counts no message)"
                                 : Bytes(cut) + " of the index behind the record of " + behind;
    if (!index->Truncate(survey.indexEnd).ok()) return LeftAlone(what + " cannot be cut");
    Changed("cut " + what + ", left by an interrupted append");
  }
}

}  // namespace

int64_t RepairMessageBase(FileSystem& files, Clock& clock, std::string_view messageBasePath,
                          const std::function<void(const std::string&)>& report) {
  return Repair(files, clock, messageBasePath, report).Run();
}

}  // namespace quill
