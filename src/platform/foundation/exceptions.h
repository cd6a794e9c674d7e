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

  const std::string& name() const { return name_; }
  std::string reason() const { return what(); }

 private:
  std::string name_;
};

class InvalidArgumentException : public Exception {
 public:
  explicit InvalidArgumentException(const std::string& reason) : Exception("InvalidArgumentException", reason) {}
};

class RangeException : public Exception {
 public:
  explicit RangeException(const std::string& reason) : Exception("RangeException", reason) {}
};

}  // namespace foundation

class TKVThreadException : public foundation::Exception {
 public:
  TKVThreadException() : Exception("TKVThreadException", "The API method must be called from the main thread") {}
};

/// The first line of every public method.
inline void TKVCheckMainThread() {
  if (!dispatch::IsMainThread()) throw TKVThreadException();
}
