#pragma once

#include <stdexcept>
#include <string>

namespace drive {

enum ExitStatus { kSuccess = 0, kJourneyFailed = 1, kBadInput = 2 };

/// Ends the program with one line on standard error.
struct Failure : std::runtime_error {
  Failure(ExitStatus status, const std::string& message) : std::runtime_error(message), status(status) {}

  ExitStatus status;
};

}  // namespace drive
