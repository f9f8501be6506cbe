#include "platform/overlay_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/ascii_case.h"

namespace quill {

namespace {

constexpr int64_t kPageBytes = 4096;

bool Creates(OpenMode mode) { return mode != OpenMode::kRead && mode != OpenMode::kReadWrite; }

// The failure the host gives for the file `path` that is not there.
Status Missing(std::string_view path, const char* what) {
  return Status::Error(std::string(path) + what, ENOENT, FailureKind::kNotFound)
      .WithPath(std::string(path));
}

// True when something on the host has the name `path` gives: a file, a
// directory or a symbolic link, which is not followed (a dangling link takes
// its name too).
bool HostNameTaken(FileSystem& host, std::string_view path) {
  return host.Examine(path, Links::kNoFollow).ok();
}

}  // namespace

struct OverlayFileSystem::Node {
  // The host's file as it was when first changed, opened for reading; null
  // for a file the overlay made.
  std::unique_ptr<File> host;
  // Bytes [0, hostShown) of `host` show where no page covers them; bytes
  // beyond read as zero. Never more than `length`.
  int64_t hostShown = 0;
  int64_t length = 0;
  // Written pages: kPageBytes bytes each, zero beyond `length`.
  std::map<int64_t, std::vector<char>> pages;
  std::optional<FileTime> modified;  // set by every change

  Result<int64_t> Read(int64_t offset, void* buffer, size_t n);
  Status Write(int64_t offset, const void* data, size_t n);
  void Truncate(int64_t newLength);
  // Page `index`, made from the host's bytes (or zeros) on its first write;
  // the failure of the host's file when its bytes cannot be read.
  Result<std::vector<char>*> WritablePage(int64_t index);
};

Result<int64_t> OverlayFileSystem::Node::Read(int64_t offset, void* buffer, size_t n) {
  if (offset < 0) return Status::Error("a read before the start of a file", EINVAL);
  if (offset >= length) return int64_t{0};
  const int64_t end = std::min<int64_t>(length, offset + static_cast<int64_t>(n));
  auto* out = static_cast<char*>(buffer);
  int64_t at = offset;
  while (at < end) {
    const int64_t index = at / kPageBytes;
    const int64_t pageEnd = std::min(end, (index + 1) * kPageBytes);
    const auto count = static_cast<size_t>(pageEnd - at);
    auto page = pages.find(index);
    if (page != pages.end()) {
      std::memcpy(out, page->second.data() + (at - index * kPageBytes), count);
    } else {
      size_t fromHost = 0;
      if (at < hostShown) {
        fromHost = static_cast<size_t>(std::min(pageEnd, hostShown) - at);
        const Result<int64_t> got = host->ReadAt(at, out, fromHost);
        if (!got) return got.status();
        // A host file cut short since holds zeros there, as a hole would.
        std::memset(out + *got, 0, fromHost - static_cast<size_t>(*got));
      }
      std::memset(out + fromHost, 0, count - fromHost);
    }
    out += count;
    at = pageEnd;
  }
  return end - offset;
}

Result<std::vector<char>*> OverlayFileSystem::Node::WritablePage(int64_t index) {
  auto [page, made] = pages.try_emplace(index);
  if (!made) return &page->second;
  page->second.assign(static_cast<size_t>(kPageBytes), '\0');
  const int64_t start = index * kPageBytes;
  if (start < hostShown) {
    const auto count = static_cast<size_t>(std::min(hostShown - start, kPageBytes));
    if (Result<int64_t> got = host->ReadAt(start, page->second.data(), count); !got) {
      pages.erase(page);
      return got.status();
    }
  }
  return &page->second;
}

Status OverlayFileSystem::Node::Write(int64_t offset, const void* data, size_t n) {
  if (offset < 0) return Status::Error("a write before the start of a file", EINVAL);
  const auto* in = static_cast<const char*>(data);
  const int64_t end = offset + static_cast<int64_t>(n);
  for (int64_t at = offset; at < end;) {
    const int64_t index = at / kPageBytes;
    const int64_t pageEnd = std::min(end, (index + 1) * kPageBytes);
    Result<std::vector<char>*> page = WritablePage(index);
    if (!page) return page.status();
    std::memcpy((*page)->data() + (at - index * kPageBytes), in, static_cast<size_t>(pageEnd - at));
    in += pageEnd - at;
    at = pageEnd;
  }
  length = std::max(length, end);
  return Status();
}

void OverlayFileSystem::Node::Truncate(int64_t newLength) {
  if (newLength < length) {
    pages.erase(pages.lower_bound((newLength + kPageBytes - 1) / kPageBytes), pages.end());
    // The page that now holds the end reads zeros beyond it, should the file
    // grow again.
    auto last = pages.find(newLength / kPageBytes);
    if (last != pages.end()) {
      const auto from = static_cast<size_t>(newLength % kPageBytes);
      std::fill(last->second.begin() + static_cast<std::ptrdiff_t>(from), last->second.end(), '\0');
    }
    hostShown = std::min(hostShown, newLength);
  }
  length = newLength;
}

struct OverlayFileSystem::Entry {
  std::shared_ptr<Node> node;  // null: deleted in the overlay
};

namespace {

using Node = OverlayFileSystem::Node;
using HostNodes = std::map<std::string, std::shared_ptr<Node>>;

// A handle on a file of the overlay, with the access its open mode gives.
class NodeFile : public File {
 public:
  NodeFile(std::shared_ptr<Node> node, OpenMode mode, Clock& clock, std::string named)
      : node_(std::move(node)),
        readable_(mode == OpenMode::kRead || mode == OpenMode::kReadWrite ||
                  mode == OpenMode::kReadWriteCreate),
        writable_(mode != OpenMode::kRead),
        appending_(mode == OpenMode::kAppend),
        clock_(clock),
        named_(std::move(named)) {}

  Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n) override {
    if (!readable_) return NotOpenFor("read");
    return node_->Read(offset, buffer, n);
  }
  Status WriteAt(int64_t offset, const void* data, size_t n) override {
    if (!writable_) return NotOpenFor("written");
    // A file opened for appending is written at its end, as O_APPEND does.
    return Changed(node_->Write(appending_ ? node_->length : offset, data, n));
  }
  Status Append(const void* data, size_t n) override {
    if (!writable_) return NotOpenFor("written");
    return Changed(node_->Write(node_->length, data, n));
  }
  Result<int64_t> Length() override { return node_->length; }
  Status Truncate(int64_t length) override {
    if (!writable_) return NotOpenFor("cut");
    if (length < 0) return Status::Error(named_ + ": cannot be cut", EINVAL).WithPath(named_);
    node_->Truncate(length);
    return Changed(Status());
  }
  Status Sync() override { return Status(); }
  // A write lock needs a handle open for writing; within one process it is
  // always granted, and it never reaches the host.
  bool TryLockRange(int64_t, int64_t) override { return writable_; }
  void UnlockRange(int64_t, int64_t) override {}

 private:
  Status Changed(Status done) {
    if (done.ok()) {
      const DateTime now = clock_.Now();
      node_->modified =
          FileTime{now.year, now.month, now.day, now.hour, now.minute, clock_.EpochSeconds()};
    }
    return done;
  }
  // What the host gives for a call the open mode does not allow.
  Status NotOpenFor(const char* done) const {
    return Status::Error(named_ + ": cannot be " + done, EBADF, FailureKind::kAccess)
        .WithPath(named_);
  }

  std::shared_ptr<Node> node_;
  bool readable_;
  bool writable_;
  bool appending_;
  Clock& clock_;
  std::string named_;  // the path the run named the file by, for its failures
};

// A handle opened for reading on the host's file before the overlay changed
// it: once changed, it reads the changed file.
class HostReadFile : public File {
 public:
  HostReadFile(std::unique_ptr<File> host, std::shared_ptr<HostNodes> changed, std::string key,
               std::string named)
      : host_(std::move(host)),
        changed_(std::move(changed)),
        key_(std::move(key)),
        named_(std::move(named)) {}

  Result<int64_t> ReadAt(int64_t offset, void* buffer, size_t n) override {
    Node* node = Changed();
    return node != nullptr ? node->Read(offset, buffer, n) : host_->ReadAt(offset, buffer, n);
  }
  Status WriteAt(int64_t, const void*, size_t) override { return NotOpenFor("written"); }
  Status Append(const void*, size_t) override { return NotOpenFor("written"); }
  Result<int64_t> Length() override {
    Node* node = Changed();
    return node != nullptr ? Result<int64_t>(node->length) : host_->Length();
  }
  Status Truncate(int64_t) override { return NotOpenFor("cut"); }
  Status Sync() override { return Status(); }
  bool TryLockRange(int64_t, int64_t) override { return false; }
  void UnlockRange(int64_t, int64_t) override {}

 private:
  Node* Changed() const {
    auto it = changed_->find(key_);
    return it == changed_->end() ? nullptr : it->second.get();
  }
  Status NotOpenFor(const char* done) const {
    return Status::Error(named_ + ": cannot be " + done, EBADF, FailureKind::kAccess)
        .WithPath(named_);
  }

  std::unique_ptr<File> host_;
  std::shared_ptr<HostNodes> changed_;
  std::string key_;
  std::string named_;  // the path the run named the file by, for its failures
};

}  // namespace

OverlayFileSystem::OverlayFileSystem(FileSystem& target, Clock& clock)
    : FileSystemWrapper(target), clock_(clock), fromHost_(std::make_shared<HostNodes>()) {}

OverlayFileSystem::~OverlayFileSystem() = default;

Result<std::string> OverlayFileSystem::KeyOf(std::string_view path) {
  Result<std::string> host_path = target().HostPath(path);
  if (!host_path) return host_path.status();
  std::string key = std::move(*host_path);
  if (!key.starts_with('/')) key = target().CurrentDirectory() + "/" + key;
  return std::filesystem::path(key).lexically_normal().string();
}

OverlayFileSystem::Entry* OverlayFileSystem::Find(const std::string& key) {
  auto exact = entries_.find(key);
  if (exact != entries_.end()) return &exact->second;
  for (auto& [path, entry] : entries_) {
    if (EqualFoldingAsciiCase(path, key)) return &entry;
  }
  return nullptr;
}

std::shared_ptr<OverlayFileSystem::Node> OverlayFileSystem::NodeOfHostFile(std::string_view path,
                                                                           const std::string& key,
                                                                           OpenMode mode,
                                                                           Status* failure) {
  auto node = std::make_shared<Node>();
  Result<std::unique_ptr<File>> host = target().Open(path, OpenMode::kRead);
  if (host) {
    const Result<int64_t> length = (*host)->Length();
    if (!length) {
      *failure = length.status();
      return nullptr;
    }
    node->host = std::move(*host);
    node->hostShown = *length;
    node->length = *length;
    (*fromHost_)[key] = node;
    return node;
  }
  // A missing file is made; one that cannot be read is of use only when
  // it is to be cut to nothing anyway.
  const FailureKind kind = host.status().kind();
  if ((kind == FailureKind::kNotFound && Creates(mode)) ||
      (kind == FailureKind::kAccess && mode == OpenMode::kWriteTruncate)) {
    return node;
  }
  *failure = host.status();
  return nullptr;
}

Result<std::unique_ptr<File>> OverlayFileSystem::Open(std::string_view path, OpenMode mode) {
  Result<std::string> key = KeyOf(path);
  if (!key) return key.status();
  std::shared_ptr<Node> node;
  if (mode == OpenMode::kCreateNew) {
    // An exclusive create: only a name that nothing has, in the overlay or,
    // where the overlay holds nothing of that name, on the host.
    Entry* entry = Find(*key);
    const bool taken = entry != nullptr ? entry->node != nullptr : HostNameTaken(target(), path);
    if (taken) {
      return Status::Error(std::string(path) + ": the name is taken", EEXIST, FailureKind::kExists)
          .WithPath(std::string(path));
    }
    if (entry == nullptr) {
      if (Status writable = target().CheckWritable(path); !writable.ok()) return writable;
      entry = &entries_[*key];
    }
    entry->node = std::make_shared<Node>();
    return std::unique_ptr<File>(
        std::make_unique<NodeFile>(entry->node, mode, clock_, std::string(path)));
  }
  if (Entry* entry = Find(*key)) {
    if (entry->node == nullptr) {
      if (!Creates(mode)) return Missing(path, ": cannot be opened");
      entry->node = std::make_shared<Node>();
    }
    node = entry->node;
  } else if (mode == OpenMode::kRead) {
    Result<std::unique_ptr<File>> host = target().Open(path, OpenMode::kRead);
    if (!host) return host.status();
    return std::unique_ptr<File>(
        std::make_unique<HostReadFile>(std::move(*host), fromHost_, *key, std::string(path)));
  } else {
    if (Status writable = target().CheckWritable(path); !writable.ok()) return writable;
    Status failure;
    node = NodeOfHostFile(path, *key, mode, &failure);
    if (node == nullptr) return failure;
    entries_[*key] = Entry{node};
  }
  auto file = std::make_unique<NodeFile>(node, mode, clock_, std::string(path));
  if (mode == OpenMode::kWriteTruncate && node->length > 0) (void)file->Truncate(0);
  return std::unique_ptr<File>(std::move(file));
}

Status OverlayFileSystem::Delete(std::string_view path) {
  Result<std::string> key = KeyOf(path);
  if (!key) return key.status();
  if (Entry* entry = Find(*key)) {
    if (entry->node == nullptr) return Missing(path, ": cannot be deleted");
    entry->node = nullptr;
    return Status();
  }
  // The host's file must be there, and its directory one that may change.
  Result<FileTime> exists = target().ModificationTime(path);
  if (!exists) return exists.status();
  entries_[*key] = Entry{nullptr};
  return Status();
}

Result<FileTime> OverlayFileSystem::ModificationTime(std::string_view path) {
  Result<std::string> key = KeyOf(path);
  if (!key) return key.status();
  if (Entry* entry = Find(*key)) {
    if (entry->node == nullptr) return Missing(path, ": cannot be examined");
    if (entry->node->modified) return *entry->node->modified;
  }
  return target().ModificationTime(path);
}

Status OverlayFileSystem::CheckWritable(std::string_view path) {
  Result<std::string> key = KeyOf(path);
  if (!key) return key.status();
  if (Entry* entry = Find(*key); entry != nullptr && entry->node != nullptr) return Status();
  return target().CheckWritable(path);
}

std::vector<std::string> OverlayFileSystem::ChangedPaths() const {
  std::vector<std::string> paths;
  for (const auto& [path, entry] : entries_) paths.push_back(path);
  return paths;
}

}  // namespace quill
