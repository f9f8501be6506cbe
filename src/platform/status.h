// How a failure travels between the layers: a Status is ok, or says what
// failed (a message, and the system's error number where the host gave one);
// a Result<T> is a value or the Status of why there is none. The layers
// return them; only the run spine and the programs' main turn a failure into
// a screen, a log line or an exit status.
#ifndef QUILLPCB_PLATFORM_STATUS_H_
#define QUILLPCB_PLATFORM_STATUS_H_

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace quill {

class [[nodiscard]] Status {
 public:
  // Ok.
  Status() = default;
  // A failure: `message` says what failed; `system_error` is the errno the
  // host reported, 0 for none.
  static Status Error(std::string message, int system_error = 0) {
    Status status;
    status.failed_ = true;
    status.message_ = std::move(message);
    status.systemError_ = system_error;
    return status;
  }

  bool ok() const { return !failed_; }
  // What failed; empty when ok.
  const std::string& message() const { return message_; }
  // The host's errno for the failure; 0 when ok or when there is none.
  int systemError() const { return systemError_; }

 private:
  bool failed_ = false;
  std::string message_;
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
