#pragma once

#include <cerrno>
#include <optional>
#include <ostream>
#include <utility>

#include "util/check.h"

namespace maps_prw_offline::common {

/// The failures offline data can report; the numbers match the usual status codes.
enum class StatusCode { kOk = 0, kError = 2, kInvalidArgument = 3, kNotFound = 5, kOutOfSpace = 8 };

/// Why an operation on offline data failed. It carries no text.
struct Failure {
  explicit Failure(StatusCode code, int logged_code = 0, int errno_value = 0)
      : code(code), logged_code(logged_code), errno_value(errno_value) {}

  StatusCode code;
  int logged_code;  ///< Names the place that failed.
  int errno_value;  ///< 0 when there is none.

  friend bool operator==(const Failure&, const Failure&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Failure& failure) {
    return out << "code " << static_cast<int>(failure.code) << ", logged code " << failure.logged_code << ", errno "
               << failure.errno_value;
  }
};

/// Success, or a failure.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure failure) : failure_(failure) {}

  bool ok() const { return !failure_; }
  StatusCode code() const { return failure_ ? failure_->code : StatusCode::kOk; }

  const Failure& error() const {
    VORBEL_CHECK(!ok()) << "Tried to call error() on successful StatusOr";
    return *failure_;
  }

  /// The failure, for passing on to the caller; a general one if there was none.
  Failure ReleaseFailure() const { return failure_.value_or(Failure(StatusCode::kError)); }

  /// Logs a failure that is not passed on, and returns whether there was one.
  bool LogIfError(util::LogSeverity severity = util::LogSeverity::kWarning) const {
    if (failure_) util::LogMessage(severity, __FILE__, __LINE__).stream() << "Offline data: " << *failure_;
    return !ok();
  }

 private:
  std::optional<Failure> failure_;
};

/// A value, or the failure that stands in its place.
template <typename T>
class [[nodiscard]] StatusOr : public Status {
 public:
  StatusOr(T value) : value_(std::move(value)) {}
  StatusOr(Failure failure) : Status(failure) {}

  const T& ValueOrDie() const& {
    CheckOk();
    return *value_;
  }
  T& ValueOrDie() & {
    CheckOk();
    return *value_;
  }
  const T& operator*() const { return ValueOrDie(); }
  T& operator*() { return ValueOrDie(); }
  const T* operator->() const { return &ValueOrDie(); }
  T ValueOrDie() && { return std::move(ValueOrDie()); }

 private:
  void CheckOk() const { VORBEL_CHECK(ok()) << "Tried to get value from the failed StatusOr with error: " << error(); }

  std::optional<T> value_;
};

/// The failure that `errno` describes now.
inline Failure ErrnoStatus(int logged_code) {
  const StatusCode code = errno == ENOSPC   ? StatusCode::kOutOfSpace
                          : errno == ENOENT ? StatusCode::kNotFound
                                            : StatusCode::kError;
  return Failure(code, logged_code, errno);
}

}  // namespace maps_prw_offline::common

/// Leaves the calling function with the failure of a `Status` or `StatusOr`.
#define OFFLINE_RETURN_IF_ERROR(status) \
  if (const auto& checked_status = (status); !checked_status.ok()) return checked_status.error()
