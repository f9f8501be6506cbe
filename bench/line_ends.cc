// The least any program does to turn a message base into text, for bench/run
// to time beside the export:
//
//   line_ends [--threads 1|2] BASE OUTPUT
//
// reads BASE in blocks and writes it to OUTPUT (created anew) with every line
// separator 0xE3 turned into CR LF: no index, no message headers, no header
// box, fewer bytes than the export writes. With --threads 2 one thread reads
// and converts while a second one writes the converted chunks, so the copy
// into the file overlaps the conversion; the export itself runs on one.
// Exit status 0, or 1 with a line on standard error.
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kReadBlock = 180 * 1024;   // as the export's read window
constexpr size_t kChunk = 256 * 1024;       // as the export's output chunks
constexpr char kSeparator = '\xE3';

bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t put = ::write(fd, data, n);
    if (put <= 0) return false;
    data += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// Hands full chunks to whoever writes them: at once on one thread, or
// through a queue of four chunks to the writer thread.
class ChunkSink {
 public:
  ChunkSink(int fd, bool threaded) : fd_(fd), threaded_(threaded) {
    for (auto& chunk : chunks_) chunk.resize(kChunk);
    if (threaded_) writer_ = std::thread([this] { WriterLoop(); });
  }

  char* chunk() { return chunks_[current_].data(); }

  void Hand(size_t used) {
    if (!threaded_) {
      ok_ = ok_ && WriteAll(fd_, chunk(), used);
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    lengths_[current_] = used;
    full_[current_] = true;
    changed_.notify_all();
    current_ = (current_ + 1) % kChunks;
    changed_.wait(lock, [this] { return !full_[current_]; });
  }

  bool Finish() {
    if (threaded_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        changed_.notify_all();
      }
      writer_.join();
    }
    return ok_;
  }

 private:
  static constexpr int kChunks = 4;

  void WriterLoop() {
    for (int next = 0;; next = (next + 1) % kChunks) {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return full_[next] || done_; });
      if (!full_[next]) return;
      lock.unlock();
      const bool written = WriteAll(fd_, chunks_[next].data(), lengths_[next]);
      lock.lock();
      ok_ = ok_ && written;
      full_[next] = false;
      changed_.notify_all();
    }
  }

  int fd_;
  bool threaded_;
  std::vector<char> chunks_[kChunks];
  size_t lengths_[kChunks] = {};
  bool full_[kChunks] = {};
  int current_ = 0;
  bool done_ = false;
  bool ok_ = true;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread writer_;
};

}  // namespace

int main(int argc, char** argv) {
  int threads = 1;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--threads") == 0) {
    threads = std::atoi(argv[2]);
    first = 3;
  }
  if (argc - first != 2 || (threads != 1 && threads != 2)) {
    std::fprintf(stderr, "usage: line_ends [--threads 1|2] BASE OUTPUT\n");
    return 1;
  }
  const int in = ::open(argv[first], O_RDONLY | O_CLOEXEC);
  const int out = ::open(argv[first + 1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) {
    std::perror("line_ends");
    return 1;
  }
  ChunkSink sink(out, threads == 2);
  std::vector<char> block(kReadBlock);
  size_t used = 0;
  // Copies bytes into the chunk, handing each chunk on as it fills.
  auto put = [&](const char* bytes, size_t n) {
    while (n > 0) {
      const size_t take = n < kChunk - used ? n : kChunk - used;
      std::memcpy(sink.chunk() + used, bytes, take);
      used += take;
      bytes += take;
      n -= take;
      if (used == kChunk) {
        sink.Hand(used);
        used = 0;
      }
    }
  };
  ssize_t got;
  while ((got = ::read(in, block.data(), block.size())) > 0) {
    const char* line = block.data();
    const char* const end = line + got;
    while (line < end) {
      const auto* found = static_cast<const char*>(std::memchr(line, kSeparator, end - line));
      put(line, static_cast<size_t>((found != nullptr ? found : end) - line));
      if (found == nullptr) break;
      put("\r\n", 2);
      line = found + 1;
    }
  }
  if (used > 0) sink.Hand(used);
  const bool ok = sink.Finish() && got == 0;
  if (!ok || ::close(out) != 0) {
    std::perror("line_ends");
    return 1;
  }
  ::close(in);
  return 0;
}
