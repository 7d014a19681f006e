// What a step that can fail gives back: its value, or why it failed, in one
// line a sysop can read (and the system's error number when the system said
// no). One shape for every library, so that a caller tests it and passes the
// reason on the same way everywhere.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace gyr {

struct Failure {
  std::string message;  // one line, without "gyrandor: " in front
  int code = 0;         // the errno behind it; 0 when it was no system call
};

inline Failure Fail(std::string message, int code = 0) { return {std::move(message), code}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  // What becomes a T (a derived class's pointer, a string literal) is one too.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U&&, T> &&
                                                    !std::is_same_v<std::decay_t<U>, T> &&
                                                    !std::is_same_v<std::decay_t<U>, Failure>>>
  Result(U&& value) : value_(T(std::forward<U>(value))) {}   // NOLINT
  Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: so is a failure

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return Ok(); }

  // Only on success.
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

  // Only on failure.
  const std::string& Error() const { return failure_.message; }
  int Code() const { return failure_.code; }
  const Failure& Why() const { return failure_; }

 private:
  std::optional<T> value_;
  Failure failure_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;                                        // success
  Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: a failure

  bool Ok() const { return !failure_; }
  explicit operator bool() const { return Ok(); }

  const std::string& Error() const { return failure_->message; }
  int Code() const { return failure_->code; }
  const Failure& Why() const { return *failure_; }

 private:
  std::optional<Failure> failure_;
};

}  // namespace gyr
