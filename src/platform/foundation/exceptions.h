#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/dispatch/queue.h"

namespace foundation {

/// Misuse of an interface, with a name that says which kind. Never thrown for failures a caller should expect.
class Exception : public std::logic_error {
 public:
  Exception(std::string name, const std::string& reason) : std::logic_error(reason), name_(std::move(name)) {}

  /// Such as "InvalidArgumentException".
  const std::string& name() const { return name_; }
  std::string reason() const { return what(); }

 private:
  std::string name_;
};

/// An argument that the interface never accepts.
class InvalidArgumentException : public Exception {
 public:
  explicit InvalidArgumentException(const std::string& reason) : Exception("InvalidArgumentException", reason) {}
};

/// An index or value outside the range that is allowed.
class RangeException : public Exception {
 public:
  explicit RangeException(const std::string& reason) : Exception("RangeException", reason) {}
};

}  // namespace foundation

/// A public method called off the main thread.
class TKVThreadException : public foundation::Exception {
 public:
  TKVThreadException() : Exception("TKVThreadException", "The API method must be called from the main thread") {}
};

/// The first line of every public method.
inline void TKVCheckMainThread() {
  if (!dispatch::IsMainThread()) throw TKVThreadException();
}
