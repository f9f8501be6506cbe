// How a failure travels between the layers: a Status is ok, or one complete
// account of what failed:
//
// - message(): what failed, in the system's own words. A refusal's message
//   is its help screen's line ("CANNOT READ C:\PCB\CNAMES.@@@"), a logged
//   problem's the error log's line; below them, a sentence that names the
//   file and what could not be done with it ("/srv/pcb/CNAMES.@@@: cannot be
//   opened"). A layer that gives a failure a meaning of its own says so with
//   WithMessage, keeping the rest.
// - detail(): what the host said, the value at fault and the next step,
//   which follows the message on standard error ("/srv/pcb/CNAMES.@@@:
//   Permission denied"); empty when the message says all.
// - path(): the file the failure concerns, as the run named it to the file
//   system (a DOS path from the BBS's files, a file name as typed); the run
//   spine shows it as the host path it names. Empty when it concerns no file.
// - systemError(): the host's errno, where the host gave one.
// - kind(): for the callers that act differently on some failures (a file
//   that is missing, a disk that is full, a wait a signal cut short).
//
// A Result<T> is a value or the Status of why there is none. The layers
// return them; only the run spine and the programs' main turn a failure into
// a screen, a log line, a line on standard error or an exit status.
#ifndef QUILLPCB_PLATFORM_STATUS_H_
#define QUILLPCB_PLATFORM_STATUS_H_

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace quill {

// What kind of failure a Status holds. kNone only for ok.
enum class FailureKind {
  kNone,
  kNotFound,       // the file or a directory on its path is missing
  kEmpty,          // the file is there but holds no byte where one is needed
  kNoSpace,        // the disk or the quota is full
  kIo,             // the device failed
  kAccess,         // not permitted (or a directory where a file is wanted)
  kUnmappedDrive,  // the path lies on a drive without mapping
  kExists,         // an exclusive create met a name that is taken
  kOther,          // any other failure
  kInterrupted,    // a signal asked the run to end before it was done
};

class [[nodiscard]] Status {
 public:
  // Ok.
  Status() = default;
  // A failure: `message` says what failed (never empty); `system_error` is
  // the errno the host reported, 0 for none; `kind` what kind of failure it
  // is.
  static Status Error(std::string message, int system_error = 0,
                      FailureKind kind = FailureKind::kOther) {
    assert(!message.empty());
    Status status;
    status.failed_ = true;
    status.message_ = std::move(message);
    status.systemError_ = system_error;
    status.kind_ = kind == FailureKind::kNone ? FailureKind::kOther : kind;
    return status;
  }
  // A failure of `kind` with no system error.
  static Status Error(FailureKind kind, std::string message) {
    return Error(std::move(message), 0, kind);
  }

  // The same failure told as `message`: what it means where it is met now
  // (the screen's line of a refusal, the log's line). Kind, system error,
  // path and detail stay.
  Status WithMessage(std::string message) && {
    assert(failed_ && !message.empty());
    message_ = std::move(message);
    return std::move(*this);
  }
  // The same failure with `detail`: what the host said about it, the value
  // at fault and the next step, for standard error.
  Status WithDetail(std::string detail) && {
    detail_ = std::move(detail);
    return std::move(*this);
  }
  // The same failure, concerning the file the run named `path`.
  Status WithPath(std::string path) && {
    path_ = std::move(path);
    return std::move(*this);
  }

  bool ok() const { return !failed_; }
  // What failed; empty when ok.
  const std::string& message() const { return message_; }
  // What the host said, the value at fault and the next step; may be empty.
  const std::string& detail() const { return detail_; }
  // The file the failure concerns, as the run named it; empty for none.
  const std::string& path() const { return path_; }
  // The host's errno for the failure; 0 when ok or when there is none.
  int systemError() const { return systemError_; }
  // The kind of the failure; kNone when ok.
  FailureKind kind() const { return kind_; }

 private:
  bool failed_ = false;
  FailureKind kind_ = FailureKind::kNone;
  std::string message_;
  std::string detail_;
  std::string path_;
  int systemError_ = 0;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts
  // A failed `status`; an ok one has no place here.
  Result(Status status) : status_(std::move(status)) { assert(!status_.ok()); }  // NOLINT

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The Status: ok with a value, the failure without one.
  const Status& status() const { return status_; }

  // The value; only when ok().
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_STATUS_H_
