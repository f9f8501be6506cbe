#include "platform/standard_input_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

namespace quill {
namespace {

constexpr size_t kChunkBytes = 64 * 1024;
// The start of the stream, kept for every reader that opens it again.
constexpr int64_t kHeadBytes = 64 * 1024;
// How far Length() reads beyond the farthest byte asked for.
constexpr int64_t kLookaheadBytes = 1024 * 1024;
// The bytes beyond the head kept behind the end of what was read.
constexpr int64_t kKeptBytes = 2 * kLookaheadBytes;

Status NotWritable() {
  return Status::Error(std::string(kStandardInputName) + ": cannot be written", EBADF,
                       FailureKind::kAccess)
      .WithPath(std::string(kStandardInputPath));
}

// A read of standard input that failed with `error_number`.
Status Unreadable(int error_number) {
  return Status::Error(std::string(kStandardInputName) + ": cannot be read", error_number,
                       error_number == EINTR ? FailureKind::kInterrupted : FailureKind::kIo)
      .WithPath(std::string(kStandardInputPath));
}

}  // namespace

// The bytes of standard input read so far, as far as they are kept.
class StandardInputFiles::Stream {
 public:
  Stream(int fd, Signals& signals) : fd_(fd), signals_(signals) {}

  Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n) {
    if (offset < 0) return Unreadable(EINVAL);
    const int64_t wanted = offset + static_cast<int64_t>(n);
    farthest_ = std::max(farthest_, wanted);
    while (end_ < wanted && !ended_) {
      if (!ReadMore(offset)) return Unreadable(error_);
    }
    const int64_t until = std::min(wanted, end_);
    if (until <= offset) return int64_t{0};  // at or beyond the end
    auto* out = static_cast<char*>(buffer);
    for (int64_t at = offset; at < until;) {
      if (at < static_cast<int64_t>(head_.size())) {
        const int64_t count = std::min<int64_t>(until, static_cast<int64_t>(head_.size())) - at;
        std::memcpy(out, head_.data() + at, static_cast<size_t>(count));
        out += count;
        at += count;
        continue;
      }
      if (at < chunksStart_) return Unreadable(ESPIPE);  // read once and dropped
      int64_t chunkStart = chunksStart_;
      for (const std::string& chunk : chunks_) {
        const int64_t chunkEnd = chunkStart + static_cast<int64_t>(chunk.size());
        if (at < chunkEnd) {
          const int64_t count = std::min(until, chunkEnd) - at;
          std::memcpy(out, chunk.data() + (at - chunkStart), static_cast<size_t>(count));
          out += count;
          at += count;
        }
        chunkStart = chunkEnd;
        if (at >= until) break;
      }
      // Not kept (cannot happen: the chunks reach the end).
      if (at < until) return Unreadable(ESPIPE);
    }
    return until - offset;
  }

  Result<int64_t> Length() {
    const int64_t goal = farthest_ + kLookaheadBytes;
    while (end_ < goal && !ended_) {
      if (!ReadMore(farthest_)) return Unreadable(error_);
    }
    return end_;
  }

 private:
  // Reads the next piece of the stream; bytes before `needed` may be dropped
  // beyond what is kept. False on a read error, its errno kept.
  bool ReadMore(int64_t needed) {
    if (error_ != 0) return false;
    std::string chunk(kChunkBytes, '\0');
    ssize_t got;
    while ((got = ::read(fd_, chunk.data(), chunk.size())) < 0 && errno == EINTR) {
      if (signals_.InterruptRequested()) break;
    }
    if (got < 0) {
      error_ = errno;
      return false;
    }
    if (got == 0) {
      ended_ = true;
      return true;
    }
    chunk.resize(static_cast<size_t>(got));
    if (static_cast<int64_t>(head_.size()) < kHeadBytes) {
      head_.append(chunk, 0, static_cast<size_t>(kHeadBytes) - head_.size());
    }
    end_ += got;
    chunks_.push_back(std::move(chunk));
    while (!chunks_.empty() &&
           end_ - chunksStart_ - static_cast<int64_t>(chunks_.front().size()) >= kKeptBytes) {
      const int64_t frontEnd = chunksStart_ + static_cast<int64_t>(chunks_.front().size());
      if (frontEnd > needed) break;
      chunksStart_ = frontEnd;
      chunks_.pop_front();
    }
    return true;
  }

  int fd_;
  Signals& signals_;
  std::string head_;                // bytes [0, kHeadBytes) of the stream
  std::deque<std::string> chunks_;  // bytes [chunksStart_, end_)
  int64_t chunksStart_ = 0;
  int64_t end_ = 0;       // bytes read from the stream
  int64_t farthest_ = 0;  // the end of the farthest read asked for
  bool ended_ = false;
  int error_ = 0;  // the errno of the read that failed; 0 while none has
};

namespace {

// A handle on standard input, read only.
class StreamFile : public File {
 public:
  explicit StreamFile(std::shared_ptr<StandardInputFiles::Stream> stream)
      : stream_(std::move(stream)) {}

  Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n) override {
    return stream_->ReadAt(offset, buffer, n);
  }
  Status WriteAt(int64_t, const void*, size_t) override { return NotWritable(); }
  Status Append(const void*, size_t) override { return NotWritable(); }
  Result<int64_t> Length() override { return stream_->Length(); }
  Status Truncate(int64_t) override { return NotWritable(); }
  Status Sync() override { return NotWritable(); }
  bool TryLockRange(int64_t, int64_t) override { return false; }
  void UnlockRange(int64_t, int64_t) override {}

 private:
  std::shared_ptr<StandardInputFiles::Stream> stream_;
};

}  // namespace

StandardInputFiles::StandardInputFiles(FileSystem& target, int fd, Signals& signals)
    : FileSystemWrapper(target), fd_(fd), stream_(std::make_shared<Stream>(fd, signals)) {}

StandardInputFiles::~StandardInputFiles() = default;

Result<std::unique_ptr<File>> StandardInputFiles::Open(std::string_view path, OpenMode mode) {
  if (path != kStandardInputPath) return target().Open(path, mode);
  if (mode != OpenMode::kRead) return NotWritable();
  return std::unique_ptr<File>(std::make_unique<StreamFile>(stream_));
}

Status StandardInputFiles::Delete(std::string_view path) {
  if (path != kStandardInputPath) return target().Delete(path);
  return NotWritable();
}

Result<FileTime> StandardInputFiles::ModificationTime(std::string_view path) {
  if (path != kStandardInputPath) return target().ModificationTime(path);
  struct stat info;
  time_t moment = ::time(nullptr);
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) moment = info.st_mtime;
  struct tm local;
  if (localtime_r(&moment, &local) == nullptr) {
    return Status::Error(std::string(kStandardInputName) + ": modification time out of range")
        .WithPath(std::string(kStandardInputPath));
  }
  return FileTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     static_cast<int64_t>(moment)};
}

Result<std::string> StandardInputFiles::HostPath(std::string_view path) {
  if (path != kStandardInputPath) return target().HostPath(path);
  return std::string(kStandardInputName);
}

Status StandardInputFiles::CheckWritable(std::string_view path) {
  if (path != kStandardInputPath) return target().CheckWritable(path);
  return NotWritable();
}

}  // namespace quill
